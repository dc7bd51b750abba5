// Report periods by preset, their export header lines and filter copies, in a fixed zone.
#include "features/order/domain/reports/report_filters.h"

#include <gtest/gtest.h>

#include "tests/support/fixed_time_zone.h"

namespace morvane {
namespace {

// Pins down how ReportFilters turns a preset into a period, writes itself out as header lines and
// copies itself with changes. The first test gives dateRange a chosen now and compares both
// bounds; the second reads the lines describe returns for one evening; the third passes sparse
// overrides to copyWith. Dates are built in local time, so the tests run on a fixture that fixes
// the zone. A period ends at the midnight after its last day, while the described text names the
// last day itself.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

using ReportFiltersTest = test::FixedTimeZoneTest;

TEST_F(ReportFiltersTest, EachPresetCoversItsHalfOpenPeriod) {
    struct Case {
        const char* what;
        ReportFilters filters;
        QDateTime now;
        QDateTime start;
        QDateTime end;
    };
    // Holds no dates of its own: the cases below add them through copyWith, which keeps the custom
    // preset.
    const ReportFilters custom{.datePreset = ReportDatePreset::custom};
    // Times of day in the custom dates are dropped: a start of 5 March 14:30 gives 5 March 00:00
    // up to 6 March 00:00. Each custom bound comes from its own date, so a start on the 10th with
    // an end on the 5th gives 10 March to 6 March, bounds that no instant can lie between.
    const Case cases[] = {
        {"today", {}, at(2026, 3, 10, 21), at(2026, 3, 10), at(2026, 3, 11)},
        {"yesterday", {.datePreset = ReportDatePreset::yesterday}, at(2026, 3, 10, 0, 5), at(2026, 3, 9),
         at(2026, 3, 10)},
        {"this week on a Sunday starts on the Monday before", {.datePreset = ReportDatePreset::thisWeek},
         at(2026, 3, 15, 23, 59), at(2026, 3, 9), at(2026, 3, 16)},
        {"this week on a Monday starts that day", {.datePreset = ReportDatePreset::thisWeek}, at(2026, 3, 16, 8),
         at(2026, 3, 16), at(2026, 3, 23)},
        {"December runs into January", ReportFilters::thisMonthDefaults(), at(2026, 12, 17, 12), at(2026, 12, 1),
         at(2027, 1, 1)},
        {"custom with only a start is that one day",
         custom.copyWith({.customStart = at(2026, 3, 5, 14, 30)}), at(2026, 3, 10), at(2026, 3, 5), at(2026, 3, 6)},
        {"custom with neither date is today", custom, at(2026, 3, 10, 9), at(2026, 3, 10), at(2026, 3, 11)},
        {"custom end day is included in full",
         custom.copyWith({.customStart = at(2026, 3, 1, 18), .customEnd = at(2026, 3, 4, 1)}), at(2026, 3, 10),
         at(2026, 3, 1), at(2026, 3, 5)},
        {"custom with the end before the start is empty",
         custom.copyWith({.customStart = at(2026, 3, 10), .customEnd = at(2026, 3, 5)}), at(2026, 3, 10),
         at(2026, 3, 10), at(2026, 3, 6)},
    };
    for (const Case& c : cases) {
        const auto [start, end] = c.filters.dateRange(c.now);
        EXPECT_EQ(start, c.start) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
    }
}

TEST_F(ReportFiltersTest, DescribeWritesThePeriodWithAnEnDashAndOnlyTheFiltersThatAreSet) {
    const QDateTime now = at(2026, 3, 10, 21);
    // Default filters mean today and completed bills. The period ends at midnight on the 11th, yet
    // the text gives 10/03/2026 twice, since it names the last day covered.
    EXPECT_EQ(ReportFilters{}.describe(now),
              (QStringList{QStringLiteral("Period: Today (10/03/2026 \u2013 10/03/2026)"), "Status: Completed"}));

    // The category is set but holds an empty text, which is not the same as unset; period and
    // status are the two lines left.
    const ReportFilters blank{.customerQuery = "   ", .category = QString()};
    EXPECT_EQ(blank.describe(now).size(), 2) << "a blank query and an empty category describe nothing";

    // The 10th is a Tuesday, so the week runs from Monday the 9th to Sunday the 15th. The query is
    // written trimmed, the product by a fixed line without its id, and due appears as Credit.
    const ReportFilters all{.datePreset = ReportDatePreset::thisWeek,
                            .customerQuery = "  asha ",
                            .productId = "rice",
                            .category = "Grocery",
                            .paymentMethod = PaymentMethod::due,
                            .invoiceStatus = InvoiceStatusFilter::all};
    EXPECT_EQ(all.describe(now), (QStringList{QStringLiteral("Period: This Week (09/03/2026 \u2013 15/03/2026)"),
                                              "Customer: asha", "Product filter applied", "Category: Grocery",
                                              "Payment: Credit", "Status: All"}));
}

TEST_F(ReportFiltersTest, CopiesKeepWhatIsNotGivenAndClearFlagsWinOverAGivenValue) {
    const ReportFilters set{.customerQuery = "asha",
                            .productId = "rice",
                            .category = "Grocery",
                            .paymentMethod = PaymentMethod::cash,
                            .dayCutoffHour = 4};
    // Each cleared field also gets a new value, so a copy that applied the value after the flag
    // would keep tea, Dairy or upi and fail below.
    const ReportFilters cleared = set.copyWith({.productId = "tea",
                                                .category = "Dairy",
                                                .paymentMethod = PaymentMethod::upi,
                                                .clearProduct = true,
                                                .clearCategory = true,
                                                .clearPayment = true});
    EXPECT_FALSE(cleared.productId);
    EXPECT_FALSE(cleared.category);
    EXPECT_FALSE(cleared.paymentMethod);
    EXPECT_EQ(cleared.customerQuery, "asha");
    EXPECT_EQ(cleared.dayCutoffHour, 4);

    const ReportFilters changed = set.copyWith({.category = "Dairy", .invoiceStatus = InvoiceStatusFilter::cancelled});
    EXPECT_EQ(changed.category, "Dairy");
    EXPECT_EQ(changed.productId, "rice");
    EXPECT_EQ(changed.paymentMethod, PaymentMethod::cash);
    EXPECT_EQ(changed.invoiceStatus, InvoiceStatusFilter::cancelled);
}

}  // namespace
}  // namespace morvane
