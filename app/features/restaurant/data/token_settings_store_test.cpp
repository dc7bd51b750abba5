// Token numbers handed out on a clock that tests move, and the options as stored and read back.
#include "features/restaurant/data/token_settings_store.h"

#include <gtest/gtest.h>

#include "core/business/business_profile_settings.h"
#include "core/data/stored_fields.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// Each test gets its own temporary box with the token switch on. The members build on one another
// in the order they are declared: `settings` comes from `stowbox`, and the profile and the store
// take what stands above them, so a reordering would pass on objects not yet built.
class TokenSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { profile.setFlag({.token = true}); }
    QDateTime day(int d, int hour = 12) { return QDateTime(QDate(2024, 6, d), QTime(hour, 0)); }

    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    test::FakeClock clock;
    RestaurantModeSettings restaurantMode{settings};
    BusinessProfileSettings profile{settings, restaurantMode, clock};
    TokenSettingsStore tokens{settings, profile, clock};
};

TEST_F(TokenSettingsStoreTest, TokensRunOnWithinADayAndStartAgainOnTheNext) {
    EXPECT_EQ(tokens.allocateNext(day(1)), "001");
    EXPECT_EQ(tokens.allocateNext(day(1, 23)), "002");
    // One hour after the last token, but past midnight: the default options reset daily, so the
    // date counts and not the time gone by.
    EXPECT_EQ(tokens.allocateNext(day(2, 0)), "001");
    EXPECT_EQ(settings.get(TokenSettingsStore::kDayKey), stowbox::Value("20240602"));

    tokens.setOptions({.startNumber = 50, .digits = 2, .dailyReset = false});
    // Written straight into the box to place the sequence: 10 would go on to 11, still under 50.
    settings.put(TokenSettingsStore::kSequenceKey, 10);
    EXPECT_EQ(tokens.allocateNext(day(5)), "50");  // below the start: the start
    settings.put(TokenSettingsStore::kSequenceKey, 99);
    EXPECT_EQ(tokens.allocateNext(day(6)), "50");  // past the width: the start again
    EXPECT_EQ(tokens.allocateNext(day(7)), "51");
    EXPECT_EQ(settings.get(TokenSettingsStore::kDayKey), stowbox::Value("20240602"));  // no reset, no new day
}

TEST_F(TokenSettingsStoreTest, NoTokenWhileTokensAreOffOrTheSequenceIsUnreadable) {
    profile.setFlag({.token = false});
    EXPECT_EQ(tokens.allocateNext(day(1)), std::nullopt);
    // A refused call must leave no trace, or the series would begin with a gap once tokens are
    // turned on.
    EXPECT_FALSE(settings.containsKey(TokenSettingsStore::kSequenceKey));
    profile.setFlag({.token = true});
    // Text where a whole number belongs gives no token, rather than a series quietly begun again.
    settings.put(TokenSettingsStore::kSequenceKey, "seven");
    EXPECT_EQ(tokens.allocateNext(day(1)), std::nullopt);
}

// Checks the arithmetic without the box, each case moving on to the day 20240601. Without a reset
// the old day is carried along, as 20240531 with 38 shows, and a start of 1500 under 3 digits is
// held to 999, the largest number that fits.
TEST_F(TokenSettingsStoreTest, TheSequenceRules) {
    struct Case {
        const char* name;
        int last;
        const char* lastDay;
        bool reset;
        int digits, start;
        TokenStep next;
    };
    const Case cases[] = {
        {"first ever", 0, "", true, 3, 1, {"20240601", 1}},
        {"new day with reset", 37, "20240531", true, 3, 1, {"20240601", 1}},
        {"new day without reset", 37, "20240531", false, 3, 1, {"20240531", 38}},
        {"last of the width", 999, "20240601", true, 3, 1, {"20240601", 1}},
        {"below the start", 10, "20240601", true, 3, 50, {"20240601", 50}},
        {"start beyond the width", 5, "20240601", true, 3, 1500, {"20240601", 999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TokenSequence::advance(c.last, c.lastDay, c.reset, c.digits, c.start, "20240601"), c.next);
    }
    // The width pads but does not cut: 40500 keeps its five digits at width 3, and a negative
    // number prints as zero.
    EXPECT_EQ(TokenSequence::format(7, 3), "007");
    EXPECT_EQ(TokenSequence::format(40500, 3), "40500");
    EXPECT_EQ(TokenSequence::format(-4, 2), "00");
}

TEST_F(TokenSettingsStoreTest, OptionsAreClampedAndReadLeniently) {
    int notified = 0;
    tokens.listenable.addListener([&] { ++notified; });
    tokens.setOptions({.startNumber = 0, .digits = 9, .printSeparateSlip = true});
    EXPECT_EQ(tokens.current(), (TokenNumberOptions{.startNumber = 1, .digits = 6, .printSeparateSlip = true}));
    EXPECT_TRUE(tokens.printSeparateSlip());
    EXPECT_EQ(notified, 1);

    // 4.9 is cut to 4 rather than rounded, and both key spellings, startNumber here and
    // start_number below, are read.
    settings.put(TokenSettingsStore::kOptionsKey,
                 storedText(QStringLiteral(R"({"digits":4.9,"startNumber":20,"daily_reset":"true","showOnKot":false})")));
    EXPECT_EQ(tokens.current(), (TokenNumberOptions{.startNumber = 20, .digits = 4, .showOnKot = false}));
    // One digit is the least width, so the start of 1500 falls to 9, the largest one-digit number.
    settings.put(TokenSettingsStore::kOptionsKey, storedText(QStringLiteral(R"({"digits":0,"start_number":1500})")));
    EXPECT_EQ(tokens.current().digits, 1);
    EXPECT_EQ(tokens.current().startNumber, 9);
    settings.put(TokenSettingsStore::kOptionsKey, storedText(QStringLiteral("[1]")));
    EXPECT_EQ(tokens.current(), TokenNumberOptions{});
    profile.setFlag({.token = false});
    EXPECT_FALSE(tokens.printSeparateSlip());
}

}  // namespace
}  // namespace morvane
