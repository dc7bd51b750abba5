// The period filter of lists, against a fixed present.
#include "core/widgets/list_date_range.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Runs a table of dates and periods against a fixed present, 15 March 2026 at 10:30, then checks
// that an instant stored in UTC is judged by its local day. The rows sit close to the edges, such
// as the last second of 14 March and the first of 15 March.
TEST(ListDateInRangeTest, PeriodsAgainstThePresent) {
    const QDateTime now(QDate(2026, 3, 15), QTime(10, 30));
    struct Case {
        const char* name;
        QDateTime date;
        const char* period;
        bool inRange;
    };
    // A year back from `now` is 15 March 2025, the same day and month, so a comparison that left
    // out the year would fail these rows.
    const Case cases[] = {
        {"all keeps last year", now.addYears(-1), "all", true},
        {"today keeps this morning", QDateTime(QDate(2026, 3, 15), QTime(0, 0)), "today", true},
        {"today keeps tonight", QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59)), "today", true},
        {"today drops yesterday", QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)), "today", false},
        {"today drops this day last year", now.addYears(-1), "today", false},
        {"month keeps the first", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), "month", true},
        {"month drops last month", QDateTime(QDate(2026, 2, 28), QTime(12, 0)), "month", false},
        {"month drops this month last year", now.addYears(-1), "month", false},
        {"an unknown period keeps everything", now.addYears(-3), "week", true},
        {"an empty period keeps everything", now.addYears(-3), "", true},
        {"periods are exact", now.addDays(-2), "Today", true},
    };
    for (const Case& c : cases) {
        // Names the row in a failure, as the rows share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listDateInRange(c.date, QString::fromUtf8(c.period), now), c.inRange);
    }
}

// In a zone 13 hours ahead, local noon is 23:00 UTC on the day before, so without the conversion
// "today" would drop it.
TEST(ListDateInRangeTest, DatesAreComparedInLocalTime) {
    // The same instant, stored in UTC, still counts by the local day.
    const QDateTime now = QDateTime(QDate(2026, 3, 15), QTime(12, 0)).toLocalTime();
    EXPECT_TRUE(listDateInRange(now.toUTC(), QStringLiteral("today"), now));
    EXPECT_TRUE(listDateInRange(now.toUTC(), QStringLiteral("month"), now));
}

}  // namespace
}  // namespace morvane
