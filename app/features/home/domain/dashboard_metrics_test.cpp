#include "features/home/domain/dashboard_metrics.h"

#include <gtest/gtest.h>

#include "features/home/domain/dining_dashboard_counts.h"
#include "features/home/domain/low_stock_count.h"
#include "features/order/domain/credit_note.h"

namespace morvane {
namespace {

const QDateTime kNow(QDate(2026, 3, 15), QTime(9, 0));

BillLineItem line(const QString& productId, const QString& name, double quantity, double price,
                  double discountPercent = 0, std::optional<QString> image = std::nullopt) {
    return {.productId = productId, .name = name, .price = price, .quantity = quantity,
            .imagePath = std::move(image), .discountPercent = discountPercent};
}

Bill bill(const QDateTime& at, double total, QList<BillLineItem> items, bool voided = false) {
    return {.id = QStringLiteral("b%1").arg(at.toMSecsSinceEpoch()), .createdAt = at, .items = std::move(items),
            .total = total, .isVoided = voided};
}

Bill creditNote(const QDateTime& at, double total, QList<BillLineItem> items) {
    Bill note = bill(at, -total, std::move(items));
    note.notes = creditNoteHeading(QStringLiteral("INV-1"));
    return note;
}

TEST(DashboardMetrics, EachBillCountsInTheWindowsOfItsCalendarFields) {
    struct Case {
        const char* name;
        QDateTime at;
        bool voided;
        double today, month;
        int bills;
    };
    const Case cases[] = {
        {"earlier today", QDateTime(QDate(2026, 3, 15), QTime(0, 0)), false, 100, 100, 1},
        {"later today, after now", QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59)), false, 100, 100, 1},
        {"today, held in UTC", QDateTime(QDate(2026, 3, 15), QTime(0, 30)).toUTC(), false, 100, 100, 1},
        {"yesterday 23:59", QDateTime(QDate(2026, 3, 14), QTime(23, 59)), false, 0, 100, 0},
        {"last month", QDateTime(QDate(2026, 2, 28), QTime(12, 0)), false, 0, 0, 0},
        {"same date a year before", QDateTime(QDate(2025, 3, 15), QTime(9, 0)), false, 0, 0, 0},
        {"voided today", QDateTime(QDate(2026, 3, 15), QTime(8, 0)), true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DashboardMetrics metrics =
            DashboardMetrics::from({bill(c.at, 100, {line("p1", "Tea", 2, 50)}, c.voided)}, kNow);
        EXPECT_EQ(metrics.todaySales, c.today);
        EXPECT_EQ(metrics.monthSales, c.month);
        EXPECT_EQ(metrics.todayBillCount, c.bills);
        // Every bill that is not voided counts in the best sellers, whatever its date.
        EXPECT_EQ(metrics.topSellers.size(), c.voided ? 0 : 1);
        EXPECT_EQ(metrics.totalQtySold, c.voided ? 0 : 2);
    }
}

TEST(DashboardMetrics, OnTheFirstOfAMonthYesterdayCountsInNeitherWindow) {
    const QDateTime firstOfApril(QDate(2026, 4, 1), QTime(10, 0));
    const DashboardMetrics metrics = DashboardMetrics::from(
        {bill(QDateTime(QDate(2026, 3, 31), QTime(23, 59)), 80, {})}, firstOfApril);
    EXPECT_EQ(metrics.todaySales, 0);
    EXPECT_EQ(metrics.monthSales, 0);
}

TEST(DashboardMetrics, AnEmptyListGivesNothing) {
    EXPECT_EQ(DashboardMetrics::from({}, kNow), DashboardMetrics{});
}

TEST(DashboardMetrics, LinesMergeByProductAcrossBillsAndByNameWithoutOne) {
    const QDateTime today = kNow.addSecs(-3600);
    const QDateTime lastYear = kNow.addYears(-1);
    // Newest first, as the bill store gives them.
    const QList<Bill> bills = {
        bill(today, 0, {line("p1", "Chai new name", 1, 20), line("p1", "Chai new name", 2, 20, 50),
                        line({}, "Loose sugar", 1.5, 40)}),
        bill(lastYear, 0, {line("p1", "Chai", 3, 20), line({}, "Loose sugar", 0.5, 40), line({}, "Ice", 1, 5)}),
    };
    const DashboardMetrics metrics = DashboardMetrics::from(bills, kNow);
    ASSERT_EQ(metrics.topSellers.size(), 3);
    EXPECT_EQ(metrics.topSellers[0],
              (TopSellerRow{.productId = "p1", .name = "Chai", .quantity = 6, .revenue = 20 + 2 * 10 + 60}));
    EXPECT_EQ(metrics.topSellers[1], (TopSellerRow{.productId = "", .name = "Loose sugar", .quantity = 2, .revenue = 80}));
    EXPECT_EQ(metrics.topSellers[2], (TopSellerRow{.productId = "", .name = "Ice", .quantity = 1, .revenue = 5}));
    EXPECT_EQ(metrics.totalQtySold, 9);
}

TEST(DashboardMetrics, ABlankImagePathNeverReplacesOneThatWasSeen) {
    const QList<Bill> bills = {
        bill(kNow, 0, {line("p1", "Tea", 1, 10, 0, QStringLiteral("/pics/new.jpg"))}),
        bill(kNow.addDays(-1), 0, {line("p1", "Tea", 1, 10, 0, QStringLiteral("  "))}),
        bill(kNow.addDays(-2), 0, {line("p1", "Tea", 1, 10)}),
    };
    EXPECT_EQ(DashboardMetrics::from(bills, kNow).topSellers[0].imagePath, QStringLiteral("/pics/new.jpg"));
}

TEST(DashboardMetrics, EqualQuantitiesRankByRevenueAndTheLimitCutsOnlyTheRows) {
    const QList<Bill> bills = {bill(kNow, 0,
                                    {line("cheap", "Cheap", 2, 5), line("dear", "Dear", 2, 50),
                                     line("most", "Most", 9, 1), line("least", "Least", 1, 1)})};
    const DashboardMetrics two = DashboardMetrics::from(bills, kNow, 2);
    ASSERT_EQ(two.topSellers.size(), 2);
    EXPECT_EQ(two.topSellers[0].productId, "most");
    EXPECT_EQ(two.topSellers[1].productId, "dear");
    EXPECT_EQ(two.totalQtySold, 14);
    EXPECT_EQ(DashboardMetrics::from(bills, kNow, 50).topSellers.size(), 4);
}

// A return writes a credit note whose lines repeat the returned quantities as positive numbers:
// counted as sales they would push a returned item up the ranking.
TEST(DashboardMetrics, ACreditNoteTakesItsReturnedLinesOffTheSales) {
    const QList<Bill> bills = {
        creditNote(kNow, 40, {line("p1", "Tea", 2, 20)}),
        bill(kNow.addSecs(-60), 100, {line("p1", "Tea", 5, 20)}),
    };
    const DashboardMetrics metrics = DashboardMetrics::from(bills, kNow);
    EXPECT_EQ(metrics.todaySales, 60);
    EXPECT_EQ(metrics.topSellers[0].quantity, 3);
    EXPECT_EQ(metrics.topSellers[0].revenue, 60);
    EXPECT_EQ(metrics.totalQtySold, 3);
}

TEST(DashboardMetricsCache, WorksOutAListOnceAndTheSalesAgainOnlyWhenTheDayTurns) {
    QList<Bill> bills = {bill(kNow, 100, {line("p1", "Tea", 1, 100)})};
    DashboardMetricsCache cache;
    EXPECT_EQ(cache.metricsFor(bills, kNow), DashboardMetrics::from(bills, kNow));
    const QList<Bill> sameData = bills;
    cache.metricsFor(sameData, kNow.addSecs(3600));
    EXPECT_EQ(cache.tallies(), 1);
    EXPECT_EQ(cache.windows(), 1);

    const QDateTime tomorrow = kNow.addDays(1);
    EXPECT_EQ(cache.metricsFor(bills, tomorrow), DashboardMetrics::from(bills, tomorrow));
    EXPECT_EQ(cache.tallies(), 1);
    EXPECT_EQ(cache.windows(), 2);

    // A reload gives a new list, though its bills are equal.
    QList<Bill> reloaded = bills;
    reloaded.detach();
    reloaded.prepend(bill(tomorrow, 30, {line("p2", "Bun", 1, 30)}));
    EXPECT_EQ(cache.metricsFor(reloaded, tomorrow), DashboardMetrics::from(reloaded, tomorrow));
    EXPECT_EQ(cache.tallies(), 2);
}

TEST(DiningDashboardCounts, OnlyOpenSittingsCount) {
    EXPECT_EQ(DiningDashboardCounts::fromSessions({TableSessionStatus::open, TableSessionStatus::billed,
                                                   TableSessionStatus::closed, TableSessionStatus::cancelled,
                                                   TableSessionStatus::open})
                  .openTables,
              2);
    EXPECT_EQ(DiningDashboardCounts::fromSessions({}).openTables, 0);
}

TEST(LowStockCount, CountsLowAndGoneStockOnlyWhileStockIsTracked) {
    const std::vector<Product> products = {
        {.id = "out", .stock = 0, .reorderLevel = 5},   {.id = "minus", .stock = -2, .reorderLevel = 5},
        {.id = "low", .stock = 3, .reorderLevel = 5},   {.id = "fine", .stock = 30, .reorderLevel = 5},
        {.id = "inactive-low", .stock = 1, .reorderLevel = 5, .isActive = false},
    };
    EXPECT_EQ(lowStockCount(products, true), 4);
    EXPECT_EQ(lowStockCount(products, false), 0);
}

}  // namespace
}  // namespace morvane
