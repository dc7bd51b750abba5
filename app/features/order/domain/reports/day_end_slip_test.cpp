// The day-end slip read from the Day End report of a sample day: its golden lines at the paper's
// width, labels kept whole however narrow the line, and the shop line when it is missing.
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
    // The sums behind the golden slip: seven cash bills of 300 make 2100, two of 950 by UPI 1900,
    // two of 150 by card 300, and one of 220 on credit, 4520 over 12 bills. Changing a bill here
    // changes several lines of the slip at once.
    ReportDataBundle day;
    const auto sale = [&](double total, double cash, double upi, double card, double due) {
        // The lambda takes UPI before card, but designated initialisers must follow the order of
        // the members, so card is named first. The number comes from the size before the append,
        // which gives INV-1 to INV-12.
        day.bills.append({.billNo = QStringLiteral("INV-%1").arg(day.bills.size() + 1), .createdAt = at(10),
                          .total = total, .cashAmount = cash, .cardAmount = card, .upiAmount = upi, .dueAmount = due});
    };
    for (int n = 0; n < 7; ++n) sale(300, 300, 0, 0, 0);
    sale(950, 0, 950, 0, 0);
    sale(950, 0, 950, 0, 0);
    sale(150, 0, 0, 150, 0);
    sale(150, 0, 0, 150, 0);
    sale(220, 0, 0, 0, 220);
    // A cash collection stays out of the Cash row, which counts bills only, and shows under
    // Customer receipts. Money in is thus 2100 + 1900 + 300 + 150 = 4450.
    day.customerPayments = {{.customerMobile = "9000000001", .amount = 150, .paymentMode = "cash", .createdAt = at(12)}};
    // No payment mode is given, and the slip expects this expense under "Expenses (Cash)", so the
    // test also holds the default mode.
    day.expenses = {{.title = "Milk", .amount = 400, .date = at(9)}};
    return day;
}

class DayEndSlipTest : public test::FixedTimeZoneTest {
protected:
    // Five minutes after the moment the report is generated for, so the slip's 21:05 can only come
    // from this argument.
    const QDateTime printedAt = at(21, 5);
};

// 58 mm paper, 32 characters: every amount ends at the paper's edge, the net's long label goes
// on whole over two lines with its amount below them, and the net prints once.
TEST_F(DayEndSlipTest, TheDayEndOfASampleDayPrintsEveryRowAlignedAtThePapersWidth) {
    const ReportResult dayEnd = ReportEngine::generate(sampleDay(), {}, at(21), ReportType::dayEnd);
    const QString rule(32, QLatin1Char('-'));
    // The blanks around the shop's name must be trimmed. The net's label has 26 characters and its
    // amount 8, together 34, too many for 32, so the amount takes a line of its own behind 24
    // blanks.
    EXPECT_EQ(DayEndSlip::lines(dayEnd, QStringLiteral("  Green Leaf Cafe "), printedAt, 32).join('\n'),
              (QStringList{"Green Leaf Cafe",
                           "DAY END",
                           "14-12-2026 21:05",
                           rule,
                           "Invoices                      12",
                           "Sales                   4,520.00",
                           "Cash                    2,100.00",
                           "UPI                     1,900.00",
                           "Card                      300.00",
                           "Credit (due)              220.00",
                           "Sale returns                0.00",
                           "Returns refunded            0.00",
                           "Returns off dues            0.00",
                           "Customer receipts         150.00",
                           "Expenses                  400.00",
                           "Expenses (Cash)           400.00",
                           "Purchases                   0.00",
                           "Paid to suppliers           0.00",
                           "Supplier refunds            0.00",
                           "Money in                4,450.00",
                           "Money out                 400.00",
                           QStringLiteral("Net (money in \u2212 money out)"),
                           "                        4,050.00",
                           rule})
                  .join('\n'));
}

TEST_F(DayEndSlipTest, LabelsStayWholeAtEveryWidthAndShortRowsAreLeftOut) {
    // The rows cover a third cell, which must not print, and rows of one cell and of none, which
    // must vanish. The plain 12345.00 comes out as 12,345.00, so the slip itself groups the
    // digits.
    ReportResult result{.type = ReportType::dayEnd,
                        .rows = {{"Sales", "3.00"},
                                 {"A label that runs past the line", "12345.00", "ignored"},
                                 {"Alone"},
                                 {}}};
    // The summary has a net that no row holds, and no expected line shows it: the slip must read
    // rows only.
    result.summary.set("Net", "3.00");
    const struct {
        const char* name;
        QString shop;
        int width;
        // The long label has 31 characters and its amount 9. At 48 they share a line with 8 blanks
        // between; at 32 the label fits alone and the amount goes below; at 16 the label breaks
        // between words and its last word, "line", shares the amount's line: 4 + 3 + 9 = 16.
        QStringList rows;
    } kCases[] = {
        {"58 mm, no shop",
         QString(),
         32,
         {"Sales                       3.00", "A label that runs past the line",
          "                       12,345.00"}},
        {"80 mm, a shop of blanks",
         QStringLiteral("   "),
         48,
         {"Sales                                       3.00",
          "A label that runs past the line        12,345.00"}},
        {"a line too short for a word and its amount",
         QString(),
         16,
         {"Sales       3.00", "A label that", "runs past the", "line   12,345.00"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString rule(c.width, QLatin1Char('-'));
        EXPECT_EQ(DayEndSlip::lines(result, c.shop, printedAt, c.width),
                  QStringList({"Morvane", "DAY END", "14-12-2026 21:05", rule}) + c.rows + QStringList{rule});
    }
}

}  // namespace
}  // namespace morvane
