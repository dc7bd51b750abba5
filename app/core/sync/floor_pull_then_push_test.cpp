// A restaurant counter's floor pull followed by its push, against a scripted back office: a floor
// merged as the server has it stays off the push, and a table opened here before or after the pull
// still goes with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "features/restaurant/data/restaurant_store.h"
#include "tests/support/started_task.h"
#include "tests/support/sync_test_shop.h"

namespace morvane {
namespace {

using test::RecordedRequest;
using test::ScriptedReply;

constexpr std::int64_t kLastPush = 100;
constexpr std::int64_t kServerFloorMs = 800;  // the server's date of the floor before the test

class FloorPullThenPushTest : public ::testing::TestWithParam<bool> {
protected:
    FloorPullThenPushTest() {
        shop.meta.setLastPushMs(kLastPush);
        shop.clock.setNowMs(700);
        // The server dates the floor by its own clock when a push brings it, a moment after the
        // counter cut the push, and answers a floor pull with the floor and that date.
        shop.server.on("POST", "/api/sync_push", [this](const RecordedRequest& request) {
            if (request.json().contains("restaurant")) serverFloorMs = std::max(shop.clock.nowMs() + 1, serverFloorMs + 1);
            return ScriptedReply::json(200, {{"ok", true}});
        });
        shop.server.on("GET", "/api/sync_pull", [this](const RecordedRequest&) {
            // One table, no session open.
            return ScriptedReply::json(
                200, {{"ok", true},
                      {"restaurant",
                       {{"tables", {{{"id", "tbl_1"}, {"label", "T1"}, {"capacity", 2}, {"sort_order", 1},
                                     {"floor_id", "main"}}}},
                        {"sessions", SyncJson::array()},
                        {"waiter_can_bill", false},
                        {"updated_at_ms", serverFloorMs}}}});
        });
    }

    void pullFloor() { test::finish(shop.exchange.pullFloor(QStringLiteral("token-1"))); }
    SyncResult push() { return test::finish(shop.exchange.push(QStringLiteral("token-1"), false)); }
    std::vector<SyncJson> pushedBodies() const {
        std::vector<SyncJson> bodies;
        for (const RecordedRequest& request : shop.server.requests())
            if (request.path == "/api/sync_push") bodies.push_back(request.json());
        return bodies;
    }
    void openTableHere() {
        TableSession session;
        session.id = QStringLiteral("sess_here");
        session.tableId = QStringLiteral("tbl_1");
        session.tableLabel = QStringLiteral("T1");
        session.openedAt = session.updatedAt = QDateTime::fromMSecsSinceEpoch(shop.clock.nowMs());
        shop.syncStores.restaurant.saveSessions({session});
    }

    test::SyncTestShop shop;
    std::int64_t serverFloorMs = kServerFloorMs;
};

TEST_F(FloorPullThenPushTest, AFloorPulledWithNothingChangedHereSendsNoPushAndQueuesNothing) {
    pullFloor();
    ASSERT_EQ(shop.syncStores.restaurant.loadTables().size(), 1);
    EXPECT_TRUE(shop.queue.openRecords().empty());
    shop.clock.setNowMs(1'000);
    EXPECT_EQ(push().message, "Nothing to push");
    // The next second's pull brings the same floor again: still nothing goes.
    pullFloor();
    shop.clock.advance(1'000);
    EXPECT_EQ(push().message, "Nothing to push");
    EXPECT_TRUE(pushedBodies().empty());
    // The date a later push gives the floor is still no older than the server's.
    EXPECT_GE(shop.syncStores.restaurant.syncPayload()["updated_at_ms"], serverFloorMs);
}

// The table opened here before the pull (a change the pull finds unsent) or just after it.
TEST_P(FloorPullThenPushTest, ATableOpenedHereAroundAPullReachesTheServer) {
    const bool openedBeforePull = GetParam();
    if (openedBeforePull) openTableHere();
    pullFloor();
    if (!openedBeforePull) openTableHere();
    shop.clock.setNowMs(1'000);
    ASSERT_TRUE(push().ok);
    const std::vector<SyncJson> bodies = pushedBodies();
    ASSERT_EQ(bodies.size(), 1u);
    const SyncJson& floor = bodies.front()["restaurant"];
    ASSERT_EQ(floor["sessions"].size(), 1u);
    EXPECT_EQ(floor["sessions"][0]["id"], "sess_here");
    EXPECT_EQ(floor["tables"].size(), 1u);
    // The floor is dated no earlier than the server's: the server takes it as the newer one.
    EXPECT_GE(floor["updated_at_ms"], kServerFloorMs);

    // Once the server has it, and dated it anew, the floor goes no more.
    EXPECT_GT(serverFloorMs, 1'000);
    for (int second = 0; second < 3; ++second) {
        pullFloor();
        shop.clock.advance(1'000);
        EXPECT_EQ(push().message, "Nothing to push");
    }
    EXPECT_EQ(pushedBodies().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(OpenedBeforeOrAfter, FloorPullThenPushTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("BeforeThePull") : std::string("AfterThePull");
                         });

}  // namespace
}  // namespace morvane
