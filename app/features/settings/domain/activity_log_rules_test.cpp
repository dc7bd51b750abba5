// What the activity log screen keeps of the trail under each filter, on a fixed clock in a fixed
// time zone, and the words and lines it shows and copies.
#include "features/settings/domain/activity_log_rules.h"

#include <gtest/gtest.h>

#include "tests/support/fixed_time_zone.h"

namespace morvane {
namespace {

// 15 Nov 2023, 14:30:00.000 in Asia/Kolkata (UTC+5:30).
constexpr std::int64_t kNow = 1'700'038'800'000;
// 14:30 is 870 minutes into the day, so 870 * 60,000 = 52,200,000 ms back from kNow is local
// midnight.
constexpr std::int64_t kMidnight = kNow - (14 * 60 + 30) * 60'000LL;
constexpr std::int64_t kDay = 86'400'000;

// An entry that varies in time, module and summary only. The user "Asha" and the action "created"
// are the same in each, so a query that should single out one entry must not rest on those words.
ActivityEntry at(std::int64_t atMs, const char* module = "bills", const char* summary = "INV-1") {
    return {.atMs = atMs, .userName = "Asha", .module = module, .action = "created", .summary = summary};
}

// Local midnight and the printed hours depend on the time zone, so the expected values hold only
// while the fixture's zone is in force.
class ActivityLogRules : public test::FixedTimeZoneTest {};

// Each window includes its first millisecond: the rows test the bound itself, which shows, and the
// millisecond before it, which does not. The current moment varies too, so that "today" is tried
// at both ends of a day.
TEST_F(ActivityLogRules, EachDateFilterStartsWhereItSays) {
    const struct {
        const char* date;
        std::int64_t nowMs;
        std::int64_t entryMs;
        bool shown;
    } cases[] = {
        {"today", kNow, kMidnight, true},  // 00:00:00.000 belongs to today
        {"today", kNow, kMidnight - 1, false},
        {"today", kMidnight, kMidnight, true},  // the first moment of the day
        {"today", kMidnight - 1, kMidnight - 1, true},  // and the last one of the day before
        {"today", kMidnight - 1, kMidnight - kDay - 1, false},
        {"7d", kNow, kNow - 7 * kDay, true},
        {"7d", kNow, kNow - 7 * kDay - 1, false},
        {"30d", kNow, kNow - 7 * kDay - 1, true},
        {"30d", kNow, kNow - 30 * kDay, true},
        {"30d", kNow, kNow - 30 * kDay - 1, false},
        {"all", kNow, 0, true},
        {"all", kNow, kNow + kDay, true},  // a clock set back shows the future entries too
    };
    for (const auto& c : cases) {
        // All rows share one expectation, so the trace tells which date key, clock and entry time
        // failed.
        SCOPED_TRACE(std::string(c.date) + " at " + std::to_string(c.nowMs) + " of " + std::to_string(c.entryMs));
        const ActivityFilter filter{.date = QString::fromLatin1(c.date)};
        EXPECT_EQ(activityShows(filter, c.nowMs)(at(c.entryMs)), c.shown);
    }
    // The two sides are built differently, one from a local date and one from milliseconds, but
    // QDateTime compares them as instants.
    EXPECT_EQ(activitySince("today", kNow), QDateTime::fromMSecsSinceEpoch(kMidnight));
    EXPECT_FALSE(activitySince("all", kNow));
}

// The bill from eight days ago stands before a newer one, so a filter that sorted by time would
// fail here. It also lies outside "7d", which lets the date and query case drop INV-7 and keep
// INV-9.
TEST_F(ActivityLogRules, ModuleQueryAndDateTogetherKeepTheOrder) {
    const QList<ActivityEntry> trail = {
        at(kNow - 1000, "orders", "KOT 4 sent to kitchen"),
        ActivityEntry{.atMs = kNow - 2000, .userName = "Ravi", .module = "settings", .action = "changed",
                      .summary = "Round off", .before = "off", .after = "on"},
        at(kNow - 8 * kDay, "bills", "Bill INV-7 saved"),
        at(kNow - 3000, "bills", "Bill INV-9 saved"),
    };
    // The predicate is made once per filter and then asked about each entry in trail order, the
    // way a list would use it.
    const auto summaries = [&](ActivityFilter filter) {
        QStringList shown;
        const auto shows = activityShows(filter, kNow);
        for (const ActivityEntry& entry : trail)
            if (shows(entry)) shown << entry.summary;
        return shown;
    };
    EXPECT_EQ(summaries({.module = "orders"}), QStringList{"KOT 4 sent to kitchen"});
    // Blanks around the query are ignored while matching, and the next case shows that letter case
    // is too.
    EXPECT_EQ(summaries({.query = "  Bill "}), (QStringList{"Bill INV-7 saved", "Bill INV-9 saved"}));
    EXPECT_EQ(summaries({.date = "7d", .query = "BILL"}), QStringList{"Bill INV-9 saved"});
    EXPECT_EQ(summaries({.query = "on"}), QStringList{"Round off"});  // its after is "on"
    // A module with no entries gives an empty list and not the whole trail.
    EXPECT_EQ(summaries({.module = "stock"}), QStringList{});
}

// Each case after the first sets a single field, so every one of the three is shown to switch the
// text by itself.
TEST_F(ActivityLogRules, AnEmptyListInvitesUntilAFilterOrQueryIsSet) {
    const QString invitation = "Bills, stock changes, refunds, and settings you change from now on show up here.";
    const QString noMatch = "No activity matches these filters.";
    EXPECT_EQ(activityEmptyText({}), invitation);
    EXPECT_EQ(activityEmptyText({.query = "   "}), noMatch);  // the query as typed, blanks count
    EXPECT_EQ(activityEmptyText({.module = "bills"}), noMatch);
    EXPECT_EQ(activityEmptyText({.date = "today"}), noMatch);
}

// The function pointer lets module and action labels share one table. "orders", "kot_sent" and
// "stock_in_out" are in neither label list and so test the fallbacks; the last also proves that
// every "_" is replaced, not just the first.
TEST_F(ActivityLogRules, LabelsOfModulesAndActions) {
    const struct {
        const char* stored;
        QString (*label)(const QString&);
        const char* shown;
    } cases[] = {
        {"bills", activityModuleLabel, "Bills"},          {"settings", activityModuleLabel, "Settings"},
        {"orders", activityModuleLabel, "orders"},        {"voided", activityActionLabel, "Cancelled"},
        {"refunded", activityActionLabel, "Refund"},      {"collected", activityActionLabel, "Payment collected"},
        {"changed", activityActionLabel, "Setting changed"}, {"signed_out", activityActionLabel, "Signed out"},
        {"kot_sent", activityActionLabel, "kot sent"},    {"stock_in_out", activityActionLabel, "stock in out"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.label(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;
}

// The first entry has only an after value, so its empty side becomes a dash. The second has
// neither side and must end without brackets. Nine hours of 3,600,000 ms after midnight print as
// 09:00 AM.
TEST_F(ActivityLogRules, TheCopyIsOneLinePerEntryWithItsChangeInBrackets) {
    const QList<ActivityEntry> shown = {
        ActivityEntry{.atMs = kMidnight + 9 * 3'600'000, .userName = "Ravi", .summary = "Stock tracking on", .after = "on"},
        ActivityEntry{.atMs = kNow, .userName = "Asha", .summary = "Bill INV-9 saved"},
    };
    EXPECT_EQ(activityCopyText(shown), "15 Nov 2023, 09:00 AM · Ravi · Stock tracking on (— → on)\n"
                                       "15 Nov 2023, 02:30 PM · Asha · Bill INV-9 saved");
    EXPECT_EQ(activityChange(shown[0]), "— → on");
    EXPECT_EQ(activityChange(shown[1]), "");
    // The tile leaves out the year that the copied line carries for the same entry.
    EXPECT_EQ(activityTileTime(shown[1]), "15 Nov, 02:30 PM");
}

}  // namespace
}  // namespace morvane
