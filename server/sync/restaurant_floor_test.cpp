// The floor's merge of pushed sessions: a copy stamped by a counter whose clock runs years ahead
// gives way to the next change stamped by a true clock.
#include "server/sync/restaurant_floor.h"

#include <gtest/gtest.h>

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;

Json sessionSection(std::int64_t updatedAtMs, int guests) {
    return {{"sessions", Json::array({{{"id", "s1"}, {"updatedAtMs", updatedAtMs}, {"guestCount", guests}}})}};
}

TEST(RestaurantFloorTest, ASessionStampedYearsAheadGivesWayToTheNextRealChange) {
    constexpr std::int64_t kNow = 1'767'000'000'000;
    constexpr std::int64_t kYear2100 = 4'102'444'800'000;
    Json floor = Json::object();
    ASSERT_TRUE(mergeFloor(floor, sessionSection(kYear2100, 2), kNow));
    EXPECT_TRUE(mergeFloor(floor, sessionSection(kNow + 60'000, 5), kNow + 60'000));
    EXPECT_EQ(floor["sessions"][0]["guestCount"], 5);
    // The copy from the counter that runs ahead, sent again, does not undo it.
    EXPECT_FALSE(mergeFloor(floor, sessionSection(kYear2100, 2), kNow + 120'000));
    EXPECT_EQ(floor["sessions"][0]["guestCount"], 5);
}

}  // namespace
}  // namespace morvane::server
