// A kirana day checked as the shop's accountant checks it by hand: a credit sale, a split sale, a
// voided sale, a return refunded in cash and one taken off the customer's due, a collection and
// two expenses. The bills stand as the stores keep them once the dues have moved: the credit
// sale's stored due is what is left of it, never what it gave.
#include "features/order/domain/reports/report_engine.h"

#include <gtest/gtest.h>

#include "tests/support/fixed_time_zone.h"
#include "tests/support/report_text.h"

namespace morvane {
namespace {

QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2026, 4, day), QTime(hour, minute));
}

const QString kRamesh = QStringLiteral("9800000001");

BillLineItem line(const QString& id, double price, double qty, double returned = 0) {
    return {.productId = id, .name = id, .price = price, .quantity = qty, .returnedQty = returned};
}

// `collected` is what has come in of bill A's due since the day, the next day's ₹100 included.
ReportDataBundle workedDay(double collected) {
    ReportDataBundle day;
    day.bills = {
        {.billNo = "CN-A-01", .createdAt = at(1, 16), .items = {line("ghee", 135, 1)}, .subtotal = -135,
         .total = -135, .customerName = "Ramesh", .customerMobile = kRamesh, .notes = "CREDIT_NOTE for A"},
        {.billNo = "CN-B-01", .createdAt = at(1, 15), .items = {line("oil", 38, 1)}, .subtotal = -38, .total = -38,
         .cashAmount = -38, .customerName = "", .notes = "CREDIT_NOTE for B"},
        {.billNo = "C", .createdAt = at(1, 12), .items = {line("rice", 234, 1)}, .subtotal = 234, .total = 234,
         .cashAmount = 234, .isVoided = true, .customerName = ""},
        {.billNo = "B", .createdAt = at(1, 11), .items = {line("oil", 38, 2, 1), line("dal", 160, 1)},
         .subtotal = 236, .total = 236, .paymentMethod = PaymentMethod::split, .cashAmount = 100,
         .upiAmount = 136, .customerName = ""},
        {.billNo = "A", .createdAt = at(1, 10), .items = {line("ghee", 135, 1, 1), line("atta", 265, 1)},
         .subtotal = 400, .total = 400, .paymentMethod = PaymentMethod::due,
         .dueAmount = std::max(0.0, 400 - 135 - collected), .isPaid = false, .customerName = "Ramesh",
         .customerMobile = kRamesh},
    };
    day.customerPayments = {{.customerMobile = kRamesh, .amount = 250, .paymentMode = "cash", .createdAt = at(1, 18)}};
    if (collected > 250)
        day.customerPayments.prepend(
            {.customerMobile = kRamesh, .amount = collected - 250, .paymentMode = "cash", .createdAt = at(2, 10)});
    day.expenses = {
        {.title = "Electricity", .category = ExpenseCategory::utilities, .amount = 1200, .date = at(1, 0),
         .paymentMode = ExpensePaymentMode::upi},
        {.title = "Rent", .category = ExpenseCategory::rent, .amount = 5000, .date = at(1, 0)},
    };
    return day;
}

using test::shown;
using Summary = test::ReportSummaryEntries;

const QString kNet = QStringLiteral("Net (money in \u2212 money out)");

const QList<QStringList> kDayEnd = {
    {"Invoices", "2"},           {"Sales", "636.00"},           {"Cash", "100.00"},
    {"UPI", "136.00"},           {"Card", "0.00"},              {"Credit (due)", "400.00"},
    {"Sale returns", "173.00"},  {"Returns refunded", "38.00"}, {"Returns off dues", "135.00"},
    {"Customer receipts", "250.00"}, {"Expenses", "6200.00"},   {"Expenses (Cash)", "5000.00"},
    {"Expenses (UPI)", "1200.00"},   {"Purchases", "0.00"},     {"Paid to suppliers", "0.00"},
    {"Supplier refunds", "0.00"},    {"Money in", "486.00"},    {"Money out", "6238.00"},
    {kNet, "-5752.00"},
};

class MoneyTakenTest : public test::FixedTimeZoneTest {};

TEST_F(MoneyTakenTest, DayEndCountsMoneyTakenCreditGivenAndOnlyRefundsOut) {
    const ReportResult dayEnd = ReportEngine::generate(workedDay(250), {}, at(1, 21), ReportType::dayEnd);
    EXPECT_EQ(shown(dayEnd.rows), shown(kDayEnd));
    EXPECT_EQ(dayEnd.summary.value("Net"), "-5752.00");
}

// The next day's collection is that day's receipt; the day it was owed from keeps its figures.
TEST_F(MoneyTakenTest, APastDayEndStaysAsItWasAfterALaterCollection) {
    const ReportFilters yesterday{.datePreset = ReportDatePreset::yesterday};
    const ReportResult past = ReportEngine::generate(workedDay(350), yesterday, at(2, 21), ReportType::dayEnd);
    EXPECT_EQ(shown(past.rows), shown(kDayEnd));
    const ReportResult next = ReportEngine::generate(workedDay(350), {}, at(2, 21), ReportType::dayEnd);
    EXPECT_EQ(next.rows.value(9), (QStringList{"Customer receipts", "100.00"}));
    EXPECT_EQ(next.summary.value("Net"), "100.00");
}

TEST_F(MoneyTakenTest, PaymentReportCollectsTendersAndCollectionsWithCreditBeside) {
    const ReportResult payment = ReportEngine::generate(workedDay(250), {}, at(1, 21), ReportType::payment);
    EXPECT_EQ(shown(payment.rows), shown(QList<QStringList>{{"Cash", "100.00"},
                                                             {"UPI", "136.00"},
                                                             {"Card", "0.00"},
                                                             {"Collections", "250.00"},
                                                             {"Credit (Due)", "400.00"}}));
    EXPECT_EQ(shown(payment.summary.entries()),
              shown(Summary{{"Total Collected", "486.00"}, {"Credit given", "400.00"}}));
}

// The credit sale brings in nothing at the counter, the collection does; the due cut sends out nothing.
TEST_F(MoneyTakenTest, DayBookCountsMoneyThatMoved) {
    const ReportResult book = ReportEngine::generate(workedDay(250), {}, at(1, 21), ReportType::dayBook);
    QHash<QString, QStringList> inOut;
    for (const QStringList& row : book.rows) inOut.insert(row.value(3), {row.value(4), row.value(5)});
    EXPECT_EQ(inOut.value("A"), (QStringList{"0.00", "0.00"}));
    EXPECT_EQ(inOut.value("B"), (QStringList{"236.00", "0.00"}));
    EXPECT_EQ(inOut.value("Receipt"), (QStringList{"250.00", "0.00"}));
    EXPECT_EQ(inOut.value("CN-A-01"), (QStringList{"0.00", "0.00"}));
    EXPECT_EQ(inOut.value("CN-B-01"), (QStringList{"0.00", "38.00"}));
    EXPECT_EQ(shown(book.summary.entries()), shown(Summary{{"Lines", "7"},
                                                           {"Money in", "486.00"},
                                                           {"Money out", "6238.00"},
                                                           {"Net", "-5752.00"}}));
}

// Every bill listed, cancelled and credit notes included, but the invoices are the day end's.
TEST_F(MoneyTakenTest, SalesInvoicesAreTheDayEndsBills) {
    const ReportFilters everyBill{.invoiceStatus = InvoiceStatusFilter::all};
    const ReportResult sales = ReportEngine::generate(workedDay(250), everyBill, at(1, 21), ReportType::sales);
    EXPECT_EQ(sales.rows.size(), 5);
    EXPECT_EQ(sales.summary.value("Invoices"), "2");
    const ReportResult dayEnd = ReportEngine::generate(workedDay(250), everyBill, at(1, 21), ReportType::dayEnd);
    EXPECT_EQ(dayEnd.rows.value(0), (QStringList{"Invoices", "2"}));
}

// A bill's return puts its stock back with the bill's id on the movement: one return, not two.
TEST_F(MoneyTakenTest, ReturnsReportCountsReturnsNotTheirStockLines) {
    ReportDataBundle day = workedDay(250);
    for (const QString& product : {QStringLiteral("ghee"), QStringLiteral("oil")})
        day.stockMovements.append({.productId = product, .productName = product,
                                   .type = StockMovementType::saleReturn, .quantity = 1, .referenceNo = "A",
                                   .billId = "bill-" + product, .note = "RETURN cn-" + product,
                                   .createdAt = at(1, 15, 30)});
    // As another counter pulls it from the back office when movements travelled without their bill.
    day.stockMovements.append({.productId = "dal", .productName = "dal", .type = StockMovementType::saleReturn,
                               .quantity = 1, .referenceNo = "A", .note = "RETURN cn-3b1d7c0e",
                               .createdAt = at(1, 15, 40)});
    day.stockMovements.append({.productId = "rice", .productName = "rice", .type = StockMovementType::saleReturn,
                               .quantity = 2, .unitCost = 20, .note = "Taken back at the door",
                               .createdAt = at(1, 17)});
    const ReportResult returns = ReportEngine::generate(day, {}, at(1, 21), ReportType::saleReturn);
    EXPECT_EQ(returns.rows.size(), 3);
    EXPECT_EQ(shown(returns.summary.entries()), shown(Summary{{"Returns", "3"}, {"Amount", "213.00"}}));
}

}  // namespace
}  // namespace morvane
