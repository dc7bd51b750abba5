// One evening of a small restaurant checked against the six dine-in reports: two tables open for
// 59 and 90 seconds, a billed table whose bill differs from what the kitchen was sent (and whose
// later bill was voided), a table billed and then voided, a cancelled and a closed sitting, a
// sitting closed the day before its bill, and a bill that knows its table only by id.
#include "features/order/domain/reports/report_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/fixed_time_zone.h"
#include "tests/support/report_text.h"

namespace morvane {
namespace {

// All dates fall in March 2026, so a test needing another month builds its own. The times are
// local, which is why the fixture fixes the time zone.
QDateTime at(int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

// The product id doubles as the name, here and in billed(), so a ticket line and a bill line for
// the same product agree in both.
KotTicketLine sent(const QString& productId, double quantity) {
    return {.productId = productId, .name = productId, .quantity = quantity};
}

// Leaves the ticket id empty, so the rule that skips tickets held by two sessions does not touch
// these. A test of that rule must set the ids itself.
KotTicket ticket(int number, const QDateTime& when, QList<KotTicketLine> lines,
                 KotPrintStatus status = KotPrintStatus::printed) {
    return {.kotNumber = number, .createdAt = when, .lines = std::move(lines), .printStatus = status};
}

// The price is a filler: the dine-in reports take their sales from the bill's own total, which
// evening() sets separately.
BillLineItem billed(const QString& productId, double quantity) {
    return {.productId = productId, .name = productId, .price = 100, .quantity = quantity};
}

// The data is shared by all six reports, so changing one session or bill can shift the expected
// cells of several of them. Three of the four tables are taken, and none is being cleaned, which
// gives the zero row in the occupancy report.
ReportDataBundle evening() {
    ReportDataBundle floor;
    floor.tables = {{.id = "tbl_1", .label = "T1", .status = TableStatus::occupied},
                    {.id = "tbl_2", .label = "T2", .status = TableStatus::runningOrder},
                    {.id = "tbl_3", .label = "T3", .status = TableStatus::reserved},
                    {.id = "tbl_4", .label = "T4", .status = TableStatus::available}};

    // The ticket keeps the status printed while one of its two jobs failed. Together with the
    // failed tea ticket it makes the expected "Print failed" count 2, although only one row reads
    // "failed".
    KotTicket partlyFailed = ticket(3, at(10, 19, 30), {sent("roti", 2)});
    partlyFailed.printerJobs = {{.printStatus = KotPrintStatus::printed}, {.printStatus = KotPrintStatus::failed}};
    // The first two sessions set no status and are expected as open. Those with a closing time are
    // the ones that can give minutes: on the 10th, T3 sits for 45 and 30, T4 for 90 and T2 for 30.
    floor.sessions = {
        {.id = "s1", .tableLabel = "T1", .openedAt = at(10, 20, 58, 30), .guestCount = 3, .waiterName = "Ravi",
         .lines = {{.name = "Paneer", .price = 180, .quantity = 2}, {.name = "Roti", .price = 20, .quantity = 4}},
         .kots = {ticket(1, at(10, 20, 59), {sent("paneer", 2), sent("roti", 4)})}},
        {.id = "s2", .tableLabel = "T2", .openedAt = at(10, 20, 59, 1), .guestCount = 2,
         .lines = {{.name = "Tea", .price = 30, .quantity = 1}},
         .kots = {ticket(1, at(10, 20, 59, 30), {sent("tea", 1)}, KotPrintStatus::failed)}},
        // Billed for one roti more than the kitchen made: the cancelled ticket does not count.
        {.id = "s3", .tableLabel = "T3", .openedAt = at(10, 19), .closedAt = at(10, 19, 45), .waiterName = "Ravi",
         .kots = {ticket(1, at(10, 19, 5), {sent("dal", 2)}),
                  ticket(2, at(10, 19, 20), {sent("roti", 3)}, KotPrintStatus::cancelled), partlyFailed},
         .status = TableSessionStatus::billed},
        {.id = "s4", .tableLabel = "T4", .openedAt = at(10, 17), .closedAt = at(10, 18, 30),
         .kots = {ticket(1, at(10, 17, 10), {sent("dal", 2)})}, .status = TableSessionStatus::billed,
         .billNo = "INV-2"},
        {.id = "s5", .tableLabel = "T1", .openedAt = at(10, 12), .closedAt = at(10, 12, 10),
         .kots = {ticket(1, at(10, 12, 5), {sent("tea", 1)}, KotPrintStatus::cancelled)},
         .status = TableSessionStatus::cancelled},
        {.id = "s6", .tableLabel = "T2", .openedAt = at(10, 14), .closedAt = at(10, 14, 30),
         .status = TableSessionStatus::closed},
        {.id = "s7", .tableLabel = "T1", .openedAt = at(9, 22), .closedAt = at(9, 23, 50),
         .kots = {ticket(1, at(9, 22, 10), {sent("dal", 1)})}, .status = TableSessionStatus::billed},
        // 30 minutes and 30 seconds: the half minute is cut.
        {.id = "s9", .tableLabel = "T3", .openedAt = at(10, 15, 29, 30), .closedAt = at(10, 16),
         .status = TableSessionStatus::closed},
    };
    // Listed newest first, so the voided INV-3X is met before INV-3. It matches the two dal and
    // two roti the kitchen made, so picking it by mistake would show OK where MISMATCH 1 is
    // expected. Ravi's trailing blank in INV-3 must still join INV-1: 500 + 300 = 800 in one row,
    // with 4 + 2 guests.
    floor.bills = {
        {.billNo = "INV-3X", .createdAt = at(10, 19, 50), .items = {billed("dal", 2), billed("roti", 2)}, .total = 400,
         .isVoided = true, .tableId = "tbl_3", .tableLabel = "T3", .sessionId = "s3"},
        {.billNo = "INV-3", .createdAt = at(10, 19, 44), .items = {billed("dal", 2), billed("roti", 3)}, .total = 500,
         .tableId = "tbl_3", .tableLabel = "T3", .waiterName = "Ravi ", .guestCount = 4, .sessionId = "s3"},
        {.billNo = "INV-2", .createdAt = at(10, 18, 29), .items = {billed("dal", 2)}, .total = 200, .isVoided = true,
         .tableId = "tbl_4", .tableLabel = "T4", .sessionId = "s4"},
        {.billNo = "INV-5", .createdAt = at(10, 15), .total = 999},  // a counter sale
        {.billNo = "INV-4", .createdAt = at(10, 13), .total = 100, .tableId = "tbl_1", .waiterName = "  ",
         .guestCount = 2},
        {.billNo = "INV-6", .createdAt = at(10, 11), .total = 50, .tableId = "tbl_1", .tableLabel = "T1",
         .waiterName = "Meena", .guestCount = 1},
        {.billNo = "INV-1", .createdAt = at(10, 10), .total = 300, .tableId = "tbl_1", .tableLabel = "T1",
         .waiterName = "Ravi", .guestCount = 2, .sessionId = "s7"},
    };
    return floor;
}

using test::shown;
using Summary = test::ReportSummaryEntries;

class RestaurantReportsTest : public test::FixedTimeZoneTest {
protected:
    // Goes through the engine and not the report functions, so the engine's choice of bills,
    // sessions and filters is tested along with them. Default filters stand for the day of `now`.
    ReportResult run(const ReportDataBundle& data, ReportType type, const ReportFilters& filters = {}) const {
        return ReportEngine::generate(data, filters, now, type);
    }

    // 21:00:00, which is 59 seconds after T2 was opened and 90 after T1, so the elapsed times must
    // read 0m and 1m.
    const QDateTime now = at(10, 21);
};

// What one report must return, cell by cell as text, so formatting such as decimals and date order
// is checked as well as the figures.
struct Expected {
    ReportType type;
    QStringList columns;
    QList<QStringList> rows;
    Summary summary;
};

// The em dash that reports show in place of a missing value, such as a session without a waiter or
// a bill number.
const QString kDash = QStringLiteral("\u2014");

// clang-format off
const QList<Expected> kEvening = {
    {ReportType::runningOrders, {"Table", "Waiter", "Guests", "Items", QStringLiteral("Bill ₹"), "Elapsed", "Opened"},
     {{"T2", kDash, "2", "1", "30.00", "0m", "10-03-2026 20:59"},
      {"T1", "Ravi", "3", "6", "440.00", "1m", "10-03-2026 20:58"}},
     {{"Open tables", "2"}, {"Open bill total", "470.00"}}},
    {ReportType::tableOccupancy, {"Status", "Count"},
     // The occupied table and the one with a running order are one row of two.
     {{"Available", "1"}, {"Running", "2"}, {"Reserved", "1"}, {"Cleaning", "0"}},
     {{"Total tables", "4"}, {"Occupancy %", "75.0"}}},
    // The voided bills never count; the counter sale is no dine-in bill.
    {ReportType::waiterSales, {"Waiter", "Invoices", "Guests", QStringLiteral("Sales ₹")},
     {{"Ravi", "2", "6", "800.00"}, {"Unassigned", "1", "2", "100.00"}, {"Meena", "1", "1", "50.00"}},
     {{"Waiters", "3"}, {"Total sales", "950.00"}}},
    // T1 by its label and tbl_1 by its id are two tables; T4's bill was voided, so it has minutes
    // and no turn; yesterday's sitting of T1 gives no minutes though its bill is today's.
    {ReportType::tableUsage, {"Table", "Turns", QStringLiteral("Sales ₹"), "Dine minutes"},
     {{"T1", "2", "350.00", "0m"}, {"T3", "1", "500.00", "45m"}, {"tbl_1", "1", "100.00", "0m"},
      {"T4", "0", "0.00", "90m"}},
     {{"Tables used", "4"}, {"Total turns", "4"}}},
    // The cancelled sitting is left out, the closed ones count.
    {ReportType::avgDiningTime, {"Table", "Sessions", "Avg time"},
     {{"T3", "2", "37.5 min"}, {"T4", "1", "90.0 min"}, {"T2", "1", "30.0 min"}},
     {{"Sessions", "4"}, {"Overall avg", "48.8 min"}}},
    // T3 is tallied against INV-3, not the later voided bill; T4's only bill was voided, so it
    // shows the session's bill number and no tally.
    {ReportType::kotHistory, {"Time", "KOT", "Table", "Waiter", "Qty", "Print", "Bill", "Tally"},
     {{"10-03-2026 20:59", "KOT #0001", "T2", kDash, "1", "failed", kDash, "OPEN"},
      {"10-03-2026 20:59", "KOT #0001", "T1", "Ravi", "6", "printed", kDash, "OPEN"},
      {"10-03-2026 19:30", "KOT #0003", "T3", "Ravi", "2", "printed", "INV-3", "MISMATCH 1"},
      {"10-03-2026 19:20", "KOT #0002", "T3", "Ravi", "3", "cancelled", "INV-3", kDash},
      {"10-03-2026 19:05", "KOT #0001", "T3", "Ravi", "2", "printed", "INV-3", "MISMATCH 1"},
      {"10-03-2026 17:10", "KOT #0001", "T4", kDash, "2", "printed", "INV-2", kDash},
      {"10-03-2026 12:05", "KOT #0001", "T1", kDash, "1", "cancelled", kDash, kDash}},
     {{"KOT tickets", "7"}, {"Items fired", "17"}, {"Cancelled", "2"}, {"Print failed", "2"},
      {"Sessions with mismatch", "1"}}},
};
// clang-format on

TEST_F(RestaurantReportsTest, EachDineInReportGivesItsCellsAndSummaryForTheEvening) {
    const ReportDataBundle floor = evening();
    // One loop for all six reports; the type's number is added to the failure messages to tell
    // which one broke.
    for (const Expected& expected : kEvening) {
        const ReportResult result = run(floor, expected.type);
        const int type = static_cast<int>(expected.type);
        EXPECT_EQ(result.type, expected.type);
        EXPECT_EQ(result.columns, expected.columns) << "report " << type;
        // A copy, because the table usage rows are put in a fixed order before they are compared.
        QList<QStringList> rows = result.rows;
        if (expected.type == ReportType::tableUsage) {
            // Equal turns have no set order: check the ranking, then the rows by turns and name.
            EXPECT_TRUE(std::ranges::is_sorted(rows, std::greater{}, [](const QStringList& row) { return row[1].toInt(); }));
            // Negating the turns puts the highest first while names stay ascending: T1 with 2,
            // then T3 and tbl_1 with 1 each, then T4 with 0. Capital T sorts before small t, so T3
            // precedes tbl_1.
            std::ranges::sort(rows, [](const QStringList& a, const QStringList& b) {
                return std::pair(-a[1].toInt(), a[0]) < std::pair(-b[1].toInt(), b[0]);
            });
        }
        EXPECT_EQ(shown(rows), shown(expected.rows)) << "report " << type;
        EXPECT_EQ(shown(result.summary.entries()), shown(expected.summary)) << "report " << type;
    }
}

// Covers the two places that would otherwise divide by zero, the occupancy share and the overall
// dining average, and the rows that must appear even with nothing to count.
TEST_F(RestaurantReportsTest, AnEmptyFloorStillListsEveryStatusOnceAndZeroFigures) {
    const ReportResult occupancy = run({}, ReportType::tableOccupancy);
    EXPECT_EQ(occupancy.rows, (QList<QStringList>{{"Available", "0"}, {"Running", "0"}, {"Reserved", "0"},
                                                  {"Cleaning", "0"}}));
    EXPECT_EQ(shown(occupancy.summary.entries()), shown(Summary{{"Total tables", "0"}, {"Occupancy %", "0.0"}}));
    // No table has a sitting, so there is no average to take and the text must still be a
    // formatted 0.0 min.
    EXPECT_EQ(shown(run({}, ReportType::avgDiningTime).summary.entries()),
              shown(Summary{{"Sessions", "0"}, {"Overall avg", "0.0 min"}}));
    EXPECT_EQ(shown(run({}, ReportType::runningOrders).summary.entries()),
              shown(Summary{{"Open tables", "0"}, {"Open bill total", "0.00"}}));
}

// The sessions carry no opening or closing times, so the outcome depends on the tickets' times
// alone.
TEST_F(RestaurantReportsTest, TheKotHistoryFollowsThePeriodAndListsTicketsOfSeveralMonthsNewestFirst) {
    ReportDataBundle floor;
    floor.sessions = {{.id = "a", .tableLabel = "T1", .kots = {ticket(4, at(10, 9), {sent("tea", 1)})},
                       .status = TableSessionStatus::closed},
                      {.id = "b", .tableLabel = "T2", .kots = {ticket(9, at(9, 9), {sent("tea", 1)})},
                       .status = TableSessionStatus::closed}};
    // Puts the oldest ticket in the first session, so reading the sessions in order gives 4, 1, 9.
    // The expected 4, 9, 1 appears only if tickets are sorted across sessions.
    floor.sessions[0].kots.append(ticket(1, QDateTime(QDate(2026, 2, 3), QTime(9, 0)), {sent("tea", 1)}));
    // The end is given as the very start of 10 March, yet the 09:00 ticket of that day is expected
    // in the list: a custom end names a day that still belongs to the period.
    const ReportFilters sinceFebruary{.datePreset = ReportDatePreset::custom,
                                      .customStart = QDateTime(QDate(2026, 2, 1), QTime()),
                                      .customEnd = at(10, 0)};
    QStringList kots;
    for (const QStringList& row : run(floor, ReportType::kotHistory, sinceFebruary).rows) kots.append(row[1]);
    EXPECT_EQ(kots, (QStringList{"KOT #0004", "KOT #0009", "KOT #0001"}));
    // The same data with default filters keeps only 10 March, dropping the tickets of 9 March and
    // 3 February.
    EXPECT_EQ(run(floor, ReportType::kotHistory).rows.size(), 1) << "today holds only the ticket of 09:00";
}

// The ids matter here, since the history recognises a shared ticket by its id and not by its
// number or lines.
TEST_F(RestaurantReportsTest, TicketsAMergeLeftOnTheCancelledSessionAreCountedOnceWithTheMergedOne) {
    KotTicket tea = ticket(1, at(10, 9), {sent("tea", 2)});
    tea.id = "kot-tea";
    KotTicket dosa = ticket(1, at(10, 9, 5), {sent("dosa", 1)});
    dosa.id = "kot-dosa";
    ReportDataBundle floor;
    // The dosa ticket is on both sessions. It must be listed under T1, the open one, and not again
    // under T2, although the cancelled session falls on the same day.
    floor.sessions = {{.id = "kept", .tableLabel = "T1", .kots = {tea, dosa}, .status = TableSessionStatus::open},
                      {.id = "folded", .tableLabel = "T2", .kots = {dosa}, .status = TableSessionStatus::cancelled}};
    const ReportResult report = run(floor, ReportType::kotHistory);
    QStringList tables;
    for (const QStringList& row : report.rows) tables.append(row[2]);
    EXPECT_EQ(tables, (QStringList{"T1", "T1"}));
    // Two teas and one dosa make 3; counting the dosa ticket from both sessions would give 4.
    EXPECT_EQ(report.summary.value("Items fired"), "3");
}

}  // namespace
}  // namespace morvane
