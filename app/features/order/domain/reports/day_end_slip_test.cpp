// The day-end slip read from the Day End report of a sample day: its golden lines, the label cut
// at 22 characters, and the shop line and net line when they are missing.
#include "features/order/domain/reports/day_end_slip.h"

#include <gtest/gtest.h>

#include "features/order/domain/reports/report_engine.h"
#include "tests/support/fixed_time_zone.h"

namespace morvane {
namespace {

QDateTime at(int hour, int minute = 0) {
    return QDateTime(QDate(2026, 12, 14), QTime(hour, minute));
}

// Twelve bills of 4520.00: 2100.00 cash, 1900.00 UPI, 300.00 card and 220.00 on credit; 150.00
// collected from a customer and 400.00 spent.
ReportDataBundle sampleDay() {
    ReportDataBundle day;
    const auto sale = [&](double total, double cash, double upi, double card, double due) {
        day.bills.append({.billNo = QStringLiteral("INV-%1").arg(day.bills.size() + 1), .createdAt = at(10),
                          .total = total, .cashAmount = cash, .cardAmount = card, .upiAmount = upi, .dueAmount = due});
    };
    for (int n = 0; n < 7; ++n) sale(300, 300, 0, 0, 0);
    sale(950, 0, 950, 0, 0);
    sale(950, 0, 950, 0, 0);
    sale(150, 0, 0, 150, 0);
    sale(150, 0, 0, 150, 0);
    sale(220, 0, 0, 0, 220);
    day.customerPayments = {{.customerMobile = "9000000001", .amount = 150, .paymentMode = "cash", .createdAt = at(12)}};
    day.expenses = {{.title = "Milk", .amount = 400, .date = at(9)}};
    return day;
}

class DayEndSlipTest : public test::FixedTimeZoneTest {
protected:
    const QDateTime printedAt = at(21, 5);
};

TEST_F(DayEndSlipTest, TheDayEndOfASampleDayPrintsItsElevenRowsAndTheNet) {
    const ReportResult dayEnd = ReportEngine::generate(sampleDay(), {}, at(21), ReportType::dayEnd);
    EXPECT_EQ(DayEndSlip::lines(dayEnd, QStringLiteral("  Green Leaf Cafe "), printedAt),
              (QStringList{"Green Leaf Cafe", "DAY END", "14-12-2026 21:05", "----------------", "Invoices  12",
                           "Sales  4520.00", "Cash  2100.00", "UPI  1900.00", "Card  300.00", "Credit (due)  220.00",
                           "Sale returns  0.00", "Returns refunded  0.00", "Returns off dues  0.00",
                           "Customer receipts  150.00", "Expenses  400.00", "Expenses (Cash)  400.00", "Purchases  0.00",
                           "Net (cash + UPI + card  4050.00", "----------------", "Net  4050.00"}));
}

TEST_F(DayEndSlipTest, ADayWithoutDataStillPrintsEveryRowAndANetOfZero) {
    const QStringList lines =
        DayEndSlip::lines(ReportEngine::generate({}, {}, at(21), ReportType::dayEnd), {}, printedAt);
    EXPECT_EQ(lines.size(), 19);
    EXPECT_EQ(lines[4], "Invoices  0");
    EXPECT_EQ(lines.last(), "Net  0.00");
}

TEST_F(DayEndSlipTest, LabelsAreCutAt22CharactersAndShortRowsAndOtherFiguresAreLeftOut) {
    ReportResult result{.type = ReportType::dayEnd,
                        .rows = {{"Exactly twenty-two chr", "1.00"},
                                 {"Twenty-three characters", "2.00", "ignored"},
                                 {"Alone"},
                                 {}}};
    result.summary.set("Sales", "3.00");
    const struct {
        const char* name;
        QString shop;
        bool withNet;
        QStringList lines;
    } kCases[] = {
        {"no shop, no net", QString(), false,
         {"Morvane", "DAY END", "14-12-2026 21:05", "----------------", "Exactly twenty-two chr  1.00",
          "Twenty-three character  2.00", "----------------"}},
        {"a shop of blanks, a net", QStringLiteral("   "), true,
         {"Morvane", "DAY END", "14-12-2026 21:05", "----------------", "Exactly twenty-two chr  1.00",
          "Twenty-three character  2.00", "----------------", "Net  -5.00"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ReportResult shown = result;
        if (c.withNet) shown.summary.set("Net", "-5.00");
        EXPECT_EQ(DayEndSlip::lines(shown, c.shop, printedAt), c.lines);
    }
}

}  // namespace
}  // namespace morvane
