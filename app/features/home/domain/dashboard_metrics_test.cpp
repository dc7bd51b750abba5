/*
 * Checks the dashboard's sales sums, open table count and low stock count against small hand-made
 * records. The helpers build bills and credit notes with only the fields the cases need, and the
 * sales tests pass a fixed moment as now, so the computer's clock plays no part. The amounts are
 * whole numbers, which doubles hold exactly, so the sums can be compared with EXPECT_EQ.
 */
#include "features/home/domain/dashboard_metrics.h"

#include <gtest/gtest.h>

#include "features/home/domain/dining_dashboard_counts.h"
#include "features/home/domain/low_stock_count.h"
#include "features/order/domain/credit_note.h"

namespace morvane {
namespace {

// Built without a time spec, so it is local time and the cases keep their calendar dates in the
// zone of the machine.
const QDateTime kNow(QDate(2026, 3, 15), QTime(9, 0));

BillLineItem line(const QString& productId, const QString& name, double quantity, double price,
                  double discountPercent = 0, std::optional<QString> image = std::nullopt) {
    return {.productId = productId, .name = name, .price = price, .quantity = quantity,
            .imagePath = std::move(image), .discountPercent = discountPercent};
}

// The id comes from the time alone, so two bills of the same millisecond would share it.
Bill bill(const QDateTime& at, double total, QList<BillLineItem> items, bool voided = false) {
    return {.id = QStringLiteral("b%1").arg(at.toMSecsSinceEpoch()), .createdAt = at, .items = std::move(items),
            .total = total, .isVoided = voided};
}

// The total is negated but the lines stay positive. SalesWindow reads only the total; the heading
// in the notes has no effect on its sums.
Bill creditNote(const QDateTime& at, double total, QList<BillLineItem> items) {
    Bill note = bill(at, -total, std::move(items));
    note.notes = creditNoteHeading(QStringLiteral("INV-1"));
    return note;
}

TEST(SalesWindow, EachBillCountsInTheWindowsOfItsCalendarFields) {
    struct Case {
        const char* name;
        QDateTime at;
        bool voided;
        double today, month;
        int bills;
    };
    // The UTC case is 00:30 local time: in a zone ahead of UTC by an hour or more its UTC date is
    // the 14th, so it counts as today only if converted back to local time.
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
        const SalesWindow sales = SalesWindow::of({bill(c.at, 100, {line("p1", "Tea", 2, 50)}, c.voided)}, kNow);
        EXPECT_EQ(sales.todaySales, c.today);
        EXPECT_EQ(sales.monthSales, c.month);
        EXPECT_EQ(sales.todayBillCount, c.bills);
    }
}

// Only about ten hours separate the two moments, yet both the day and the month differ, so the 80
// is in neither sum.
TEST(SalesWindow, OnTheFirstOfAMonthYesterdayCountsInNeitherWindow) {
    const QDateTime firstOfApril(QDate(2026, 4, 1), QTime(10, 0));
    const SalesWindow sales = SalesWindow::of({bill(QDateTime(QDate(2026, 3, 31), QTime(23, 59)), 80, {})}, firstOfApril);
    EXPECT_EQ(sales.todaySales, 0);
    EXPECT_EQ(sales.monthSales, 0);
}

TEST(SalesWindow, AnEmptyListGivesNothing) {
    EXPECT_EQ(SalesWindow::of({}, kNow), SalesWindow{});
}

// The day's sales are 100 - 40 = 60, while the bill count is 2 because the note is counted as a
// bill too.
TEST(SalesWindow, ACreditNoteTakesItsTotalOffTheDay) {
    const SalesWindow sales = SalesWindow::of(
        {creditNote(kNow, 40, {line("p1", "Tea", 2, 20)}), bill(kNow.addSecs(-60), 100, {line("p1", "Tea", 5, 20)})}, kNow);
    EXPECT_EQ(sales.todaySales, 60);
    EXPECT_EQ(sales.todayBillCount, 2);
}

TEST(DiningDashboardCounts, OnlyOpenSittingsCount) {
    EXPECT_EQ(DiningDashboardCounts::fromSessions({TableSessionStatus::open, TableSessionStatus::billed,
                                                   TableSessionStatus::closed, TableSessionStatus::cancelled,
                                                   TableSessionStatus::open})
                  .openTables,
              2);
    EXPECT_EQ(DiningDashboardCounts::fromSessions({}).openTables, 0);
}

// Four of the five count: stock 0, -2, 3 and the inactive product's 1 against a level of 5; 30
// does not. Without tracking the same list gives 0.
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
