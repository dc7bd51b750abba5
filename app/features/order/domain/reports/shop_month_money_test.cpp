// A kirana's April, recorded through the program's own stores, checked as its accountant checks
// the drawer: every report that counts money gives one figure in and one figure out, the money
// that moved, each rupee at its own time and mode. A purchase on credit, a return taken off a due
// and a return taken off a supplier's due move none.
//
// Worked by hand (₹):
//   day  in                                            out
//    1   INV-1 100 cash, INV-3 110 cash + 100 UPI      MT-101 paid at entry 1250 cash, electricity 650 UPI
//    5   Ramesh pays 200 cash                          INV-1's return 50 cash, Metro paid 1250 UPI
//   10   Metro pays back 2 oil, 200 cash               SW-55 paid at entry 400 cash
//   12   —  (MT-117 on credit; 1 oil off its due)      —
//   15   —                                             rent 3000 cash
//   20   INV-4 20 cash (30 on credit),                 —
//        Sunita pays 100 cash off her opening due 150
//   25   Ramesh pays 40 UPI                            —
//   April: in 870 (cash 730, UPI 140), out 6600 (cash 4700, UPI 1900), net −5730.
#include "features/order/domain/reports/report_engine.h"

#include <gtest/gtest.h>

#include "tests/support/fixed_time_zone.h"
#include "tests/support/report_text.h"
#include "tests/support/shop_month.h"

namespace morvane {
namespace {

using test::ShopMonth;
using test::shown;
using Summary = test::ReportSummaryEntries;

class ShopMonthMoneyTest : public test::FixedTimeZoneTest {
protected:
    ShopMonthMoneyTest() { m_month.record(); }

    ReportResult report(const ReportFilters& filters, ReportType type) {
        const QDateTime now = ShopMonth::afterTheMonth();
        return ReportEngine::generate(m_month.reportBundle(filters, now), filters, now, type);
    }

    // The row of the Day End whose particular is `particular`.
    static QString dayEndFigure(const ReportResult& dayEnd, const QString& particular) {
        for (const QStringList& row : dayEnd.rows)
            if (row.value(0) == particular) return row.value(1);
        return QStringLiteral("(no row)");
    }

    ShopMonth m_month;
};

TEST_F(ShopMonthMoneyTest, EveryReportGivesTheDrawersMoneyInAndOutForEachDayAndTheMonth) {
    struct Period {
        const char* name;
        ReportFilters filters;
        const char* in;
        const char* out;
    };
    const Period periods[] = {
        {"1 April", ShopMonth::day(1), "310.00", "1900.00"},   {"5 April", ShopMonth::day(5), "200.00", "1300.00"},
        {"10 April", ShopMonth::day(10), "200.00", "400.00"},  {"12 April", ShopMonth::day(12), "0.00", "0.00"},
        {"15 April", ShopMonth::day(15), "0.00", "3000.00"},   {"20 April", ShopMonth::day(20), "120.00", "0.00"},
        {"25 April", ShopMonth::day(25), "40.00", "0.00"},     {"April", ShopMonth::april(), "870.00", "6600.00"},
    };
    for (const Period& period : periods) {
        SCOPED_TRACE(period.name);
        const ReportResult book = report(period.filters, ReportType::dayBook);
        const ReportResult in = report(period.filters, ReportType::moneyIn);
        const ReportResult out = report(period.filters, ReportType::moneyOut);
        const ReportResult dayEnd = report(period.filters, ReportType::dayEnd);
        EXPECT_EQ(book.summary.value("Money in"), period.in);
        EXPECT_EQ(in.summary.value("Total"), period.in);
        EXPECT_EQ(dayEndFigure(dayEnd, "Money in"), period.in);
        EXPECT_EQ(book.summary.value("Money out"), period.out);
        EXPECT_EQ(out.summary.value("Total"), period.out);
        EXPECT_EQ(dayEndFigure(dayEnd, "Money out"), period.out);
    }
}

TEST_F(ShopMonthMoneyTest, MoneyInAndOutSplitByModeAsTheDrawerAndTheBankDo) {
    EXPECT_EQ(shown(report(ShopMonth::april(), ReportType::moneyIn).summary.entries()),
              shown(Summary{{"Total", "870.00"}, {"Cash", "730.00"}, {"UPI", "140.00"}}));
    EXPECT_EQ(shown(report(ShopMonth::april(), ReportType::moneyOut).summary.entries()),
              shown(Summary{{"Total", "6600.00"}, {"Cash", "4700.00"}, {"UPI", "1900.00"}}));
}

// The invoice half paid at entry shows that half on its day; the rest is the payment's, on the day
// it was paid; the credit purchase shows nothing; a customer's refund is money out.
TEST_F(ShopMonthMoneyTest, MoneyOutListsEachPaymentAtItsOwnTimeAndMode) {
    const ReportResult out = report(ShopMonth::april(), ReportType::moneyOut);
    EXPECT_EQ(shown(out.rows), shown(QList<QStringList>{
                                   {"15-04-2026 00:00", "Shop rent", "Cash", "3000.00", "Expense", "Rent"},
                                   {"10-04-2026 09:00", "Sharma Wholesale", "Cash", "400.00", "Purchase", "SW-55"},
                                   {"05-04-2026 15:00", "Metro Traders", "UPI", "1250.00", "Supplier payment", "MT-101"},
                                   {"05-04-2026 11:00", "Walk-in", "Cash", "50.00", "Sale return", "CN-INV-1-01"},
                                   {"01-04-2026 09:00", "Metro Traders", "Cash", "1250.00", "Purchase", "MT-101"},
                                   {"01-04-2026 00:00", "Electricity", "UPI", "650.00", "Expense", "Utilities"},
                               }));
}

TEST_F(ShopMonthMoneyTest, MoneyInCountsASuppliersRefundAndNoReturn) {
    const ReportResult in = report(ShopMonth::day(10), ReportType::moneyIn);
    EXPECT_EQ(shown(in.rows), shown(QList<QStringList>{
                                  {"10-04-2026 10:00", "Metro Traders", "Cash", "200.00", "Supplier refund", "PR-1"},
                              }));
    const ReportResult returnDay = report(ShopMonth::day(5), ReportType::moneyIn);
    EXPECT_EQ(shown(returnDay.rows), shown(QList<QStringList>{
                                         {"05-04-2026 10:00", "9800000001", "Cash", "200.00", "Receipt", "—"},
                                     }));
}

TEST_F(ShopMonthMoneyTest, DayBookListsWhatThePurchasesPaidNotWhatTheyBought) {
    const ReportResult book = report(ShopMonth::day(5), ReportType::dayBook);
    EXPECT_EQ(shown(book.rows), shown(QList<QStringList>{
                                    {"05-04-2026 15:00", "Supplier payment", "Metro Traders", "MT-101", "0.00", "1250.00"},
                                    {"05-04-2026 12:00", "Sale return", "Ramesh", "CN-INV-2-01", "0.00", "0.00"},
                                    {"05-04-2026 11:00", "Sale return", "—", "CN-INV-1-01", "0.00", "50.00"},
                                    {"05-04-2026 10:00", "Money in", "9800000001", "Receipt", "200.00", "0.00"},
                                }));
    EXPECT_TRUE(report(ShopMonth::day(12), ReportType::dayBook).rows.isEmpty());
}

TEST_F(ShopMonthMoneyTest, DayEndOfTheMonthAddsUp) {
    const ReportResult dayEnd = report(ShopMonth::april(), ReportType::dayEnd);
    EXPECT_EQ(shown(dayEnd.rows), shown(QList<QStringList>{
                                      {"Invoices", "4"},
                                      {"Sales", "660.00"},
                                      {"Cash", "230.00"},
                                      {"UPI", "100.00"},
                                      {"Card", "0.00"},
                                      {"Credit (due)", "330.00"},
                                      {"Sale returns", "140.00"},
                                      {"Returns refunded", "50.00"},
                                      {"Returns off dues", "90.00"},
                                      {"Customer receipts", "340.00"},
                                      {"Expenses", "3650.00"},
                                      {"Expenses (Cash)", "3000.00"},
                                      {"Expenses (UPI)", "650.00"},
                                      {"Purchases", "3400.00"},
                                      {"Paid to suppliers", "2900.00"},
                                      {"Supplier refunds", "200.00"},
                                      {"Money in", "870.00"},
                                      {"Money out", "6600.00"},
                                      {"Net (money in \u2212 money out)", "-5730.00"},
                                  }));
    EXPECT_EQ(dayEnd.summary.value("Net"), "-5730.00");
}

// Each return wrote its credit note and put its stock back; the stock is no second return.
TEST_F(ShopMonthMoneyTest, ReturnsReportListsEachReturnOnce) {
    const ReportResult returns = report(ShopMonth::april(), ReportType::saleReturn);
    EXPECT_EQ(returns.rows.size(), 2);
    EXPECT_EQ(shown(returns.summary.entries()), shown(Summary{{"Returns", "2"}, {"Amount", "140.00"}}));
}

// What is still owed after the month: Ramesh nothing, Sunita 50 of her opening due, Metro the credit
// purchase less the oil sent back.
TEST_F(ShopMonthMoneyTest, TheMonthLeavesTheDuesItsPaymentsSay) {
    const ReportResult balances = report(ShopMonth::april(), ReportType::partyBalance);
    EXPECT_EQ(shown(balances.summary.entries()),
              shown(Summary{{"Receivable", "50.00"}, {"Payable", "400.00"}, {"Parties", "2"}}));
}

}  // namespace
}  // namespace morvane
