// One small shop over two days, checked against every report: a sale with a partial return, a
// voided bill, a split bill, a credit sale collected the next day, a walk-in and a waiter bill,
// an expense at midnight, a purchase of a pack product and lots near and past expiry.
#include "features/order/domain/reports/report_engine.h"

#include <gtest/gtest.h>

#include "tests/support/fixed_time_zone.h"
#include "tests/support/report_text.h"

namespace morvane {
namespace {

// Builds one ReportDataBundle by hand, runs ReportEngine::generate over it and compares the rows
// and summary with texts worked out in advance. smallShop gives the records, and kExpected pairs a
// report type and its filters with the cells they must produce. The first test walks that table at
// a fixed now; the second walks the type numbers and checks the type and the columns. The figures
// hang together across reports: changing one bill, movement or invoice moves cells in several
// entries, so the data and the table have to be changed as one.
QDateTime at(int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

BillLineItem line(const QString& productId, const QString& name, double price, double quantity,
                  const QString& hsn = {}) {
    return {.productId = productId, .name = name, .price = price, .quantity = quantity, .hsnCode = hsn};
}

// Returns a new bundle on each call, so a test can hold its own. Records refer to each other by
// plain values: lines, movements and lots by product id, payments and dues by mobile number, the
// credit note by the bill number in its notes. A changed id or number must be changed wherever it
// is repeated.
ReportDataBundle smallShop() {
    ReportDataBundle shop;
    // The purchase prices give the cost of goods: 8 rice at 60, 11 tea at 30 and 1.5 sugar at 35
    // make 480 + 330 + 52.50 = 862.50. Stock is chosen to meet the three states against the level
    // of 5 shown in the report: sugar with 0 is Out, tea with 3 is Low, rice with 20 is OK. The
    // two spaces in tea's barcode appear unchanged in the stock and item lists but keep tea out of
    // the barcode file. The bills are given no GST, so their tax cells stay 0.00 in spite of tea's
    // 12% rate.
    shop.products = {
        {.id = "rice", .name = "Rice 1kg", .barcode = "8901", .sku = "RICE1", .price = 100, .purchasePrice = 60,
         .mrp = 110, .stock = 20, .category = "Grocery"},
        {.id = "tea", .name = "Tea pack", .barcode = "  ", .price = 50, .purchasePrice = 30, .stock = 3,
         .category = "Beverages", .gstRate = 12, .purchaseUnit = "box", .unitsPerPurchase = 10},
        {.id = "sugar", .name = "Sugar", .barcode = "8903", .sku = "SUG", .price = 40, .purchasePrice = 35, .mrp = 45,
         .stock = 0, .category = "Grocery", .unit = "kg"},
    };
    // Single-unit lines that the bills reuse. Their HSN codes become the rows 1006 and 0902 of the
    // HSN report, with 8 and 11 units after the return is taken off.
    const BillLineItem rice = line("rice", "Rice 1kg", 100, 1, "1006");
    const BillLineItem tea = line("tea", "Tea pack", 50, 1, "0902");
    // Takes the line by value, so changing the quantity leaves the shared rice and tea lines at
    // one unit for the next bill.
    auto times = [](BillLineItem item, double quantity) {
        item.quantity = quantity;
        return item;
    };
    // The return is recorded twice, as returnedQty here and as the credit note CN-1, and the
    // expected quantities take it off once: rice is 5 + 4 + 1 - 2 = 8. Subtracting both would give
    // 6. INV-1 itself still shows 5 units in the order report and 500.00 in sales.
    BillLineItem soldThenReturned = times(rice, 5);
    soldThenReturned.returnedQty = 2;
    // The month's sales are 160 + 100 + 400 + 450 + 500 = 1610, and 1410 once CN-1 takes off 200;
    // the sale person report shows the first figure, the sales report the second. INV-2 is voided
    // and appears in none of the expected rows. Units come to 3.5 + 1 + 4 + 9 + 5 - 2 = 20.5. The
    // spaces around the waiter's name on INV-5 must go, and bills without a waiter count as
    // Counter. An empty customer name reads Walk-in in some reports and stays blank in others.
    shop.bills = {
        {.billNo = "INV-5", .createdAt = at(3, 10, 19), .items = {times(tea, 2), line("sugar", "Sugar", 40, 1.5)},
         .subtotal = 160, .total = 160, .paymentMethod = PaymentMethod::card, .cardAmount = 160,
         .customerName = "Asha", .customerMobile = "9876543210", .waiterName = " Ravi "},
        {.billNo = "INV-6", .createdAt = at(3, 10, 12), .items = {rice}, .subtotal = 100, .total = 100,
         .paymentMethod = PaymentMethod::split, .cashAmount = 40, .dueAmount = 60, .isPaid = false,
         .customerName = "Meena", .customerMobile = "9000000001"},
        // Sold on credit and collected in cash the next day: the due is settled, the tenders stay
        // as the counter took them and the money is the customer payment below.
        {.billNo = "INV-4", .createdAt = at(3, 9, 17), .items = {times(rice, 4)}, .subtotal = 400, .total = 400,
         .paymentMethod = PaymentMethod::due, .customerName = "Meena", .customerMobile = "9000000001"},
        {.billNo = "INV-3", .createdAt = at(3, 9, 15), .items = {times(tea, 9)}, .subtotal = 450, .total = 450,
         .paymentMethod = PaymentMethod::split, .cashAmount = 250, .upiAmount = 200, .customerName = ""},
        {.billNo = "INV-2", .createdAt = at(3, 9, 13), .items = {tea}, .subtotal = 50, .total = 50,
         .cashAmount = 50, .isVoided = true, .customerName = ""},
        {.billNo = "CN-1", .createdAt = at(3, 9, 12), .items = {times(rice, 2)}, .subtotal = -200, .total = -200,
         .cashAmount = -200, .customerName = "Asha", .customerMobile = "9876543210",
         .notes = "CREDIT_NOTE for INV-1"},
        {.billNo = "INV-1", .createdAt = at(3, 9, 10), .items = {soldThenReturned}, .subtotal = 500, .total = 500,
         .cashAmount = 500, .customerName = "Asha", .customerMobile = "9876543210"},
    };
    // The rent is stamped 00:00 on the 10th, the first instant of that day, so it must count for
    // today and not for yesterday: 1000.00 against 50.00. It names no payment mode and is expected
    // as cash. The custom category loses its spaces and replaces Other in the expense reports,
    // while the money-out report still writes Other. The shares are 1000 / 1050 = 95.2% and 50 /
    // 1050 = 4.8%.
    shop.expenses = {
        {.title = "Shop rent", .category = ExpenseCategory::rent, .amount = 1000, .date = at(3, 10),
         .notes = "March"},
        {.title = "Staff tea", .category = ExpenseCategory::other, .customCategory = " Staff ", .amount = 50,
         .date = at(3, 9), .paymentMode = ExpensePaymentMode::upi},
    };
    // Four movements of different kinds, of which the two returns make the Returns figure 2 in the
    // movement report. The sale return names INV-1 and has the time of CN-1, which is how the same
    // event comes in from the stock side; the sale return report must still give one row of
    // 200.00. The purchase of 20 at 30.00 is worth 600.00, the same as the supplier invoice PI-7
    // with 2 boxes at 300.00, so it must not be added to the invoice as further money out.
    shop.stockMovements = {
        {.productId = "tea", .productName = "Tea pack", .type = StockMovementType::purchaseReturn, .quantity = 1,
         .previousStock = 24, .newStock = 23, .unitCost = 30, .createdAt = at(3, 10, 16)},
        // Two boxes of ten, entered as twenty retail units.
        {.productId = "tea", .productName = "Tea pack", .type = StockMovementType::purchase, .quantity = 20,
         .previousStock = 3, .newStock = 23, .unitCost = 30, .supplier = "Tea Co", .referenceNo = "PI-7",
         .createdAt = at(3, 10, 10)},
        {.productId = "sugar", .productName = "Sugar", .type = StockMovementType::wastage, .quantity = 1,
         .previousStock = 1, .newStock = 0, .unitCost = 35, .note = "spilt", .createdAt = at(3, 9, 18)},
        {.productId = "rice", .productName = "Rice 1kg", .type = StockMovementType::saleReturn, .quantity = 2,
         .previousStock = 18, .newStock = 20, .unitCost = 60, .referenceNo = "INV-1", .note = "Bill return INV-1",
         .createdAt = at(3, 9, 12)},
    };
    // The 400.00 settles INV-4 and falls in March; the 99.00 is dated 28 February and must stay
    // out of the month. Money collected is therefore 790 cash, 200 UPI and 160 card from the
    // counter plus 400 here, 1550.00 in all. In the customer report it lifts what Meena paid from
    // 40.00 to 440.00 of her 500.00, leaving the 60.00 still open on INV-6.
    shop.customerPayments = {
        {.customerMobile = "9000000001", .amount = 400, .paymentMode = "cash", .createdAt = at(3, 10, 11)},
        {.customerMobile = "9876543210", .amount = 99, .paymentMode = "upi", .note = "old", .createdAt = at(2, 28, 10)},
    };
    // As the customer list has them: Ravi owes only his opening due, with no bill in any period.
    shop.customerDues = {{.name = "Asha", .mobile = "9876543210"},
                         {.name = "Meena", .mobile = "9000000001", .due = 60, .owing = {shop.bills.at(1)}},
                         {.name = "Ravi", .mobile = "9000000002", .due = 300, .openingDue = 300}};
    // PI-7 is part paid: 400.00 is money out and 200.00 stays due. PI-1 dates from January, yet it
    // belongs in supplier dues under the month filter, because that report lists what is open
    // whatever the date: 200 + 250 = 450.00. It has no supplier name, so the dues row leaves the
    // name blank and the party balance calls the party Supplier.
    shop.purchaseInvoices = {
        {.invoiceNo = "PI-7", .supplierName = "Tea Co", .date = at(3, 10),
         .lines = {{.productId = "tea", .name = "Tea pack", .qty = 2, .unitCost = 300}}, .subtotal = 600,
         .paidAmount = 400, .dueAmount = 200, .paymentMode = "cash", .createdAt = at(3, 10, 10)},
        {.invoiceNo = "PI-1", .date = at(1, 15), .subtotal = 250, .dueAmount = 250, .paymentMode = "credit"},
    };
    // The lots set both expiry and stock value. R0 ran out on the 5th and reads -5; T1 has 14 days
    // and 3 hours left at 21:00 on the 10th and reads 14; R9, due on 1 June, lies past the 30-day
    // window. The rice lots weigh into one cost: 5 at 60 and 15 at 62 make 1230.00, which over 20
    // units is 61.50 rather than the product's purchase price of 60.
    shop.lotsOnHand = {
        {.productId = "tea", .batchNo = "T1", .expiry = at(3, 25), .qty = 3, .unitCost = 30},
        {.productId = "rice", .batchNo = "R0", .expiry = at(3, 5), .qty = 5, .unitCost = 60},
        {.productId = "rice", .batchNo = "R9", .expiry = at(6, 1), .qty = 15, .unitCost = 62},
    };
    // An order on hold, not yet a bill, so it shows as Open in the estimate and order reports and
    // adds nothing to sales. Its rate of 45 differs from tea's price of 50, which proves that the
    // held rate is used: 2 at 45 is 90.00. The item order report adds it to the billed lines: 90 +
    // 1610 = 1700.00.
    shop.heldOrders = {{.label = "Hold 1", .createdAt = at(3, 10, 18), .total = 90,
                        .lines = {{.name = "Tea pack", .qty = 2, .rate = 45}}}};
    return shop;
}

using test::shown;
using Summary = test::ReportSummaryEntries;

// One report run and what it must give. A type can appear more than once with other filters, as
// dayEnd does for today and for yesterday.
struct Expected {
    ReportType type;
    ReportFilters filters;
    // Cells are the finished texts, so a change in rounding, date format or dash shows up here as
    // well as a wrong figure.
    QList<QStringList> rows;
    Summary summary;
};

class ReportShopTest : public test::FixedTimeZoneTest {
protected:
    // Fixed late on 10 March 2026, after the last record of the shop, so that today holds INV-5
    // and INV-6 and yesterday holds the rest of the bills. The days left in the expiry report are
    // counted from this instant too, and moving it changes those cells.
    const QDateTime now = at(3, 10, 21);
};

// Runs from 1 March up to 1 April and so takes in both days of the shop. Most visibly it leaves
// out the February payment; open balances such as PI-1 and Ravi's opening due of 300.00 are listed
// all the same.
const ReportFilters kMonth = ReportFilters::thisMonthDefaults();
// Default filters are the today preset, 10 March. Its day end is 40 + 160 + 400 = 600.00 in and
// 1000 + 400 = 1400.00 out, a net of -800.00. For the cut-off report the same filters, with the
// default hour of 6, give 06:00 on the 10th to 06:00 on the 11th.
const ReportFilters kToday{};
// 9 March alone: 750 cash and 200 UPI make 950.00 in, the refund of 200 and the expense of 50 make
// 250.00 out, and the net is 700.00. Together with today's -800.00 this gives the -100.00 of the
// month's day book, a quick check when either day is changed.
const ReportFilters kYesterday{.datePreset = ReportDatePreset::yesterday};
// Stands for an empty cell in the reports that mark one. Others leave the cell blank, so the table
// uses both, and swapping one for the other makes a row fail.
const QString kDash = QStringLiteral("\u2014");
// The label holds the minus sign U+2212, while negative amounts such as -800.00 are written with a
// plain hyphen. The two look alike but do not compare equal.
const QString kNet = QStringLiteral("Net (money in \u2212 money out)");

// clang-format off
const QList<Expected> kExpected = {
    {ReportType::sales, kMonth, {
        {"INV-5", "10-03-2026 19:00", "Asha", "9876543210", "2", "160.00", "0.00", "0.00", "160.00", QStringLiteral("CARD ₹160.00"), "Completed"},
        {"INV-6", "10-03-2026 12:00", "Meena", "9000000001", "1", "100.00", "0.00", "0.00", "100.00", QStringLiteral("CASH ₹40.00 · DUE ₹60.00"), "Completed"},
        {"INV-4", "09-03-2026 17:00", "Meena", "9000000001", "1", "400.00", "0.00", "0.00", "400.00", "DUE", "Completed"},
        {"INV-3", "09-03-2026 15:00", "", "", "1", "450.00", "0.00", "0.00", "450.00", QStringLiteral("CASH ₹250.00 · UPI ₹200.00"), "Completed"},
        {"CN-1", "09-03-2026 12:00", "Asha", "9876543210", "1", "-200.00", "0.00", "0.00", "-200.00", "CASH", "Completed"},
        {"INV-1", "09-03-2026 10:00", "Asha", "9876543210", "1", "500.00", "0.00", "0.00", "500.00", QStringLiteral("CASH ₹500.00"), "Completed"}},
     // The return's two units come off the quantity sold.
     {{"Invoices", "5"}, {"Quantity Sold", "20.5"}, {"Total Sales", "1410.00"}}},
    {ReportType::itemSales, kMonth, {
        {"Tea pack", "11", "550.00", "Normal"}, {"Rice 1kg", "8", "800.00", "Normal"}, {"Sugar", "1.5 kg", "60.00", "Slow"}},
     {{"Items", "3"}, {"Total Qty", "20.5"}, {"Total Amount", "1410.00"}, {"Fast", "0"}, {"Slow", "1"}}},
    {ReportType::categorySales, kMonth, {{"Grocery", "9.5", "860.00"}, {"Beverages", "11", "550.00"}},
     {{"Categories", "2"}, {"Total Amount", "1410.00"}}},
    // Money taken: the counter's tenders and the month's collection; the credit given stands beside it.
    {ReportType::payment, kMonth, {{"Cash", "790.00"}, {"UPI", "200.00"}, {"Card", "160.00"}, {"Collections", "400.00"},
                                   {"Credit (Due)", "460.00"}},
     {{"Total Collected", "1550.00"}, {"Credit given", "460.00"}}},
    {ReportType::customer, kMonth, {
        // Meena paid 40.00 at the counter and 400.00 against her dues in the month.
        {"Meena", "9000000001", "2", "500.00", "440.00", "60.00"},
        {"Asha", "9876543210", "3", "460.00", "460.00", "0.00"},
        {"", "", "1", "450.00", "450.00", "0.00"}},
     {{"Customers", "3"}, {"Grand Total", "1410.00"}, {"Outstanding", "60.00"}}},
    {ReportType::stock, kMonth, {
        {"Sugar", "Grocery", "8903", "0 kg", "35.00", "0.00", "5", "Out"},
        {"Tea pack", "Beverages", "  ", "3", "30.00", "90.00", "5", "Low"},
        {"Rice 1kg", "Grocery", "8901", "20", "61.50", "1230.00", "5", "OK"}},
     {{"Products", "3"}, {"Low / Out", "2"}, {"Stock Value", "1320.00"}}},
    {ReportType::purchase, kMonth, {{"10-03-2026 10:00", "Tea pack", "20.0", "30.00", "600.00", "Tea Co", "PI-7"}},
     {{"Entries", "1"}, {"Total Purchase", "600.00"}}},
    {ReportType::expense, kMonth, {
        {"10-03-2026", "Shop rent", "Rent", "1000.00", "March"}, {"09-03-2026", "Staff tea", "Staff", "50.00", ""}},
     {{"Entries", "2"}, {"Total Expenses", "1050.00"}}},
    {ReportType::gst, kMonth, {
        {"INV-5", "10-03-2026 19:00", "", "160.00", "0.00", "0.00", "0.00", "0.00", "0.00", "160.00"},
        {"INV-6", "10-03-2026 12:00", "", "100.00", "0.00", "0.00", "0.00", "0.00", "0.00", "100.00"},
        {"INV-4", "09-03-2026 17:00", "", "400.00", "0.00", "0.00", "0.00", "0.00", "0.00", "400.00"},
        {"INV-3", "09-03-2026 15:00", "", "450.00", "0.00", "0.00", "0.00", "0.00", "0.00", "450.00"},
        {"CN-1", "09-03-2026 12:00", "", "-200.00", "0.00", "0.00", "0.00", "0.00", "0.00", "-200.00"},
        {"INV-1", "09-03-2026 10:00", "", "500.00", "0.00", "0.00", "0.00", "0.00", "0.00", "500.00"}},
     {{"Invoices", "6"}, {"Taxable", "1410.00"}, {"CGST", "0.00"}, {"SGST", "0.00"}, {"IGST", "0.00"},
      {"Total GST", "0.00"}, {"Discount", "0.00"}, {"Grand Total", "1410.00"}}},
    {ReportType::profitLoss, kMonth, {
        {"Gross Sales", "1410.00"}, {"Cost of Goods", "862.50"}, {"Gross Profit", "547.50"}, {"Gross Profit %", "38.8%"},
        {"Expenses", "1050.00"}, {"Net Loss", "502.50"}},
     {{"Gross Sales", "1410.00"}, {"COGS", "862.50"}, {"Gross Profit", "547.50"}, {"Gross Profit %", "38.8%"},
      {"Expenses", "1050.00"}, {"Net Loss", "502.50"}}},
    {ReportType::hsnSummary, kMonth, {
        {"0902", "0.00", "11.0", "550.00", "0.00", "0.00", "0.00", "0.00"},
        {"1006", "0.00", "8.0", "800.00", "0.00", "0.00", "0.00", "0.00"},
        {kDash, "0.00", "1.5", "60.00", "0.00", "0.00", "0.00", "0.00"}},
     {{"HSN lines", "3"}, {"Taxable", "1410.00"}, {"CGST", "0.00"}, {"SGST", "0.00"}, {"IGST", "0.00"}, {"Total GST", "0.00"}}},
    {ReportType::stockMovement, kMonth, {
        {"10-03-2026 16:00", "Tea pack", "Purchase Return", "1.0", "24.0", "23.0", "30.00", kDash, kDash, kDash},
        {"10-03-2026 10:00", "Tea pack", "Purchase Entry", "20.0", "3.0", "23.0", "30.00", "Tea Co", "PI-7", kDash},
        {"09-03-2026 18:00", "Sugar", "Wastage", "1.0", "1.0", "0.0", "35.00", kDash, kDash, "spilt"},
        {"09-03-2026 12:00", "Rice 1kg", "Sales Return", "2.0", "18.0", "20.0", "60.00", kDash, "INV-1", "Bill return INV-1"}},
     {{"Entries", "4"}, {"Wastage", "1"}, {"Damage", "0"}, {"Adjustment", "0"}, {"Returns", "2"}}},
    {ReportType::collections, kMonth, {{"10-03-2026 11:00", "9000000001", "cash", "400.00", kDash}},
     {{"Total collected", "400.00"}, {"Payments", "1"}, {"Mode cash", "400.00"}}},
    {ReportType::itemProfit, kMonth, {
        {"Rice 1kg", "8.0", "800.00", "480.00", "320.00", "40.0%"},
        {"Tea pack", "11.0", "550.00", "330.00", "220.00", "40.0%"},
        {"Sugar", "1.5", "60.00", "52.50", "7.50", "12.5%"}},
     {{"Items", "3"}, {"Qty", "20.5"}, {"Sales", "1410.00"}, {"Cost", "862.50"}, {"Profit", "547.50"}, {"Margin %", "38.8%"}}},
    {ReportType::supplierDues, kMonth, {{"PI-1", "", "15-01-2026", "250.00"}, {"PI-7", "Tea Co", "10-03-2026", "200.00"}},
     {{"Invoices", "2"}, {"Suppliers", "2"}, {"Total due", "450.00"}}},
    {ReportType::expiry, kMonth, {{"Rice 1kg", "R0", "05-03-2026", "-5", "5"}, {"Tea pack", "T1", "25-03-2026", "14", "3"}},
     {{"Lots", "2"}, {"Window", "Expired + next 30 days"}}},
    {ReportType::dayBook, kMonth, {
        {"10-03-2026 19:00", "Sale", "Asha", "INV-5", "160.00", "0.00"},
        {"10-03-2026 12:00", "Sale", "Meena", "INV-6", "40.00", "0.00"},
        {"10-03-2026 11:00", "Money in", "9000000001", "Receipt", "400.00", "0.00"},
        // What the invoice paid as it came in, not the stock it brought.
        {"10-03-2026 10:00", "Purchase", "Tea Co", "PI-7", "0.00", "400.00"},
        {"10-03-2026", "Expense", "Rent", "Shop rent", "0.00", "1000.00"},
        {"09-03-2026 17:00", "Sale", "Meena", "INV-4", "0.00", "0.00"},
        {"09-03-2026 15:00", "Sale", kDash, "INV-3", "450.00", "0.00"},
        {"09-03-2026 12:00", "Sale return", "Asha", "CN-1", "0.00", "200.00"},
        {"09-03-2026 10:00", "Sale", "Asha", "INV-1", "500.00", "0.00"},
        {"09-03-2026", "Expense", "Staff", "Staff tea", "0.00", "50.00"}},
     {{"Lines", "10"}, {"Money in", "1550.00"}, {"Money out", "1650.00"}, {"Net", "-100.00"}}},
    // The stock movement of the same return is the bill's own, so it is not listed twice.
    {ReportType::saleReturn, kMonth, {{"09-03-2026 12:00", "CN-1", "Asha", "Bill INV-1", "200.00"}},
     {{"Returns", "1"}, {"Amount", "200.00"}}},
    {ReportType::purchaseReturn, kMonth, {{"10-03-2026 16:00", "Tea pack", "1.0", "30.00", "30.00", kDash, kDash}},
     {{"Returns", "1"}, {"Amount", "30.00"}}},
    {ReportType::expenseCategory, kMonth, {{"Rent", "1", "1000.00", "95.2%"}, {"Staff", "1", "50.00", "4.8%"}},
     {{"Categories", "2"}, {"Total", "1050.00"}}},
    // What was paid at the counter settles there; the balance is Meena's open 60.00.
    {ReportType::partyLedger, kMonth, {
        {"10-03-2026 19:00", "Asha", "9876543210", "Sale", "INV-5", "160.00", "160.00"},
        {"10-03-2026 12:00", "Meena", "9000000001", "Sale", "INV-6", "100.00", "40.00"},
        {"10-03-2026 11:00", kDash, "9000000001", "Receipt", "cash", "0.00", "400.00"},
        {"09-03-2026 17:00", "Meena", "9000000001", "Sale", "INV-4", "400.00", "0.00"},
        {"09-03-2026 15:00", "Walk-in", kDash, "Sale", "INV-3", "450.00", "450.00"},
        {"09-03-2026 12:00", "Asha", "9876543210", "Sale return", "CN-1", "200.00", "200.00"},
        {"09-03-2026 10:00", "Asha", "9876543210", "Sale", "INV-1", "500.00", "500.00"}},
     {{"Lines", "7"}, {"Debit", "1810.00"}, {"Credit", "1750.00"}, {"Balance", "60.00"}}},
    // What the customers owe, as the customer list has it: Ravi's opening due too.
    {ReportType::pendingInvoices, kMonth, {
        {"Opening due", kDash, "Ravi", "9000000002", "300.00", "0.00", "0.00", "300.00"},
        {"INV-6", "10-03-2026 12:00", "Meena", "9000000001", "100.00", "40.00", "0.00", "60.00"}},
     {{"Invoices", "2"}, {"Due", "360.00"}}},
    {ReportType::lowStock, kMonth, {{"Sugar", "Grocery", "0", "kg", "5", "Out"}, {"Tea pack", "Beverages", "3", "pcs", "5", "Low"}},
     {{"Items", "2"}, {"Out", "1"}, {"Low", "1"}}},
    {ReportType::itemDetails, kMonth, {
        {"Rice 1kg", "RICE1", "8901", "Grocery", "pcs", "100.00", "110.00", "60.00", "20"},
        {"Sugar", "SUG", "8903", "Grocery", "kg", "40.00", "45.00", "35.00", "0"},
        {"Tea pack", kDash, "  ", "Beverages", "pcs", "50.00", "0.00", "30.00", "3"}},
     {{"Items", "3"}}},
    {ReportType::barcodeFile, kMonth, {{"Rice 1kg", "8901", "100.00", "110.00", "pcs"}, {"Sugar", "8903", "40.00", "45.00", "kg"}},
     {{"Barcodes", "2"}}},
    // The rent, stamped at midnight, belongs to the day it starts; the collected 400.00 counts
    // once, as a receipt on the day it came, and the day it was sold on credit keeps its 400.00 credit.
    // The tea bought for 600.00 paid 400.00 as it came in: that is the money out.
    {ReportType::dayEnd, kToday, {
        {"Invoices", "2"}, {"Sales", "260.00"}, {"Cash", "40.00"}, {"UPI", "0.00"}, {"Card", "160.00"},
        {"Credit (due)", "60.00"}, {"Sale returns", "0.00"}, {"Returns refunded", "0.00"}, {"Returns off dues", "0.00"},
        {"Customer receipts", "400.00"}, {"Expenses", "1000.00"}, {"Expenses (Cash)", "1000.00"},
        {"Purchases", "600.00"}, {"Paid to suppliers", "400.00"}, {"Supplier refunds", "0.00"},
        {"Money in", "600.00"}, {"Money out", "1400.00"}, {kNet, "-800.00"}},
     {{"Sales", "260.00"}, {"Net", "-800.00"}}},
    {ReportType::dayEnd, kYesterday, {
        {"Invoices", "3"}, {"Sales", "1350.00"}, {"Cash", "750.00"}, {"UPI", "200.00"}, {"Card", "0.00"},
        {"Credit (due)", "400.00"}, {"Sale returns", "200.00"}, {"Returns refunded", "200.00"}, {"Returns off dues", "0.00"},
        {"Customer receipts", "0.00"}, {"Expenses", "50.00"}, {"Expenses (UPI)", "50.00"},
        {"Purchases", "0.00"}, {"Paid to suppliers", "0.00"}, {"Supplier refunds", "0.00"},
        {"Money in", "950.00"}, {"Money out", "250.00"}, {kNet, "700.00"}},
     {{"Sales", "1350.00"}, {"Net", "700.00"}}},
    {ReportType::gstr3b, kMonth, {
        {"Outward supplies", "1410.00", "0.00", "0.00", "0.00", "0.00"},
        {"Input tax credit (recorded purchases)", "0.00", "0.00", "0.00", "0.00", "0.00"},
        {QStringLiteral("Tax payable (outward \u2212 inward)"), "1410.00", "0.00", "0.00", "0.00", "0.00"}},
     {{"Output tax", "0.00"}, {"Input tax", "0.00"}, {"Payable", "0.00"}}},
    {ReportType::gstr1, kMonth, {
        {"10-03-2026", "INV-5", "Asha", kDash, "160.00", "0.00", "0.00", "0.00", "160.00"},
        {"10-03-2026", "INV-6", "Meena", kDash, "100.00", "0.00", "0.00", "0.00", "100.00"},
        {"09-03-2026", "INV-4", "Meena", kDash, "400.00", "0.00", "0.00", "0.00", "400.00"},
        {"09-03-2026", "INV-3", "Walk-in", kDash, "450.00", "0.00", "0.00", "0.00", "450.00"},
        {"09-03-2026", "CN-1", "Asha", kDash, "-200.00", "0.00", "0.00", "0.00", "-200.00"},
        {"09-03-2026", "INV-1", "Asha", kDash, "500.00", "0.00", "0.00", "0.00", "500.00"}},
     {{"Invoices", "6"}, {"Taxable", "1410.00"}, {"CGST", "0.00"}, {"SGST", "0.00"}, {"IGST", "0.00"}, {"Total", "1410.00"}}},
    // The tea was bought before purchases carried their GST: its item rate of 12% gives no credit.
    {ReportType::gstr2, kMonth, {{"10-03-2026", "PI-7", "Tea Co", kDash, "0.00", "0.00", "0.00", "0.00", "0.00",
                                  "600.00", "No GST recorded"}},
     {{"Invoices", "1"}, {"Taxable", "0.00"}, {"CGST", "0.00"}, {"SGST", "0.00"}, {"IGST", "0.00"},
      {"Input tax", "0.00"}, {"Unregistered", "0.00"}, {"No GST recorded", "1"}}},
    // The credit sale gives no tender row; its money is the one receipt. The refund is money out.
    {ReportType::moneyIn, kMonth, {
        {"10-03-2026 19:00", "Asha", "Card", "160.00", "Sale", "INV-5"},
        {"10-03-2026 12:00", "Meena", "Cash", "40.00", "Sale", "INV-6"},
        {"10-03-2026 11:00", "9000000001", "Cash", "400.00", "Receipt", kDash},
        {"09-03-2026 15:00", "Walk-in", "Cash", "250.00", "Sale", "INV-3"},
        {"09-03-2026 15:00", "Walk-in", "UPI", "200.00", "Sale", "INV-3"},
        {"09-03-2026 10:00", "Asha", "Cash", "500.00", "Sale", "INV-1"}},
     {{"Total", "1550.00"}, {"Card", "160.00"}, {"Cash", "1190.00"}, {"UPI", "200.00"}}},
    {ReportType::moneyOut, kMonth, {
        {"10-03-2026 10:00", "Tea Co", "Cash", "400.00", "Purchase", "PI-7"},
        {"10-03-2026 00:00", "Shop rent", "Cash", "1000.00", "Expense", "Rent"},
        {"09-03-2026 12:00", "Asha", "Cash", "200.00", "Sale return", "CN-1"},
        {"09-03-2026 00:00", "Staff tea", "UPI", "50.00", "Expense", "Other"}},
     {{"Total", "1650.00"}, {"Cash", "1600.00"}, {"UPI", "50.00"}}},
    {ReportType::partyBalance, kToday, {
        {"Meena", "9000000001", "Customer", "60.00", "0.00"},
        {"Ravi", "9000000002", "Customer", "300.00", "0.00"},
        {"Tea Co", kDash, "Supplier", "0.00", "200.00"},
        {"Supplier", kDash, "Supplier", "0.00", "250.00"}},
     {{"Receivable", "360.00"}, {"Payable", "450.00"}, {"Parties", "4"}}},
    {ReportType::salePersonSales, kMonth, {
        {"Ravi", "INV-5", "10-03-2026 19:00", "Asha", "160.00"},
        {"Counter", "INV-6", "10-03-2026 12:00", "Meena", "100.00"},
        {"Counter", "INV-4", "09-03-2026 17:00", "Meena", "400.00"},
        {"Counter", "INV-3", "09-03-2026 15:00", "Walk-in", "450.00"},
        {"Counter", "INV-1", "09-03-2026 10:00", "Asha", "500.00"}},
     {{"Sales", "1610.00"}, {"People", "2"}, {"Ravi", "160.00"}, {"Counter", "1450.00"}}},
    {ReportType::salePersonMoneyIn, kMonth, {{"Counter", "590.00", "200.00", "0.00", "790.00"}, {"Ravi", "0.00", "0.00", "160.00", "160.00"}},
     {{"Cash", "590.00"}, {"UPI", "200.00"}, {"Card", "160.00"}, {"Collected", "950.00"}}},
    {ReportType::saleWiseProfit, kMonth, {
        {"INV-5", "10-03-2026 19:00", "160.00", "112.50", "47.50", "29.7%"},
        {"INV-6", "10-03-2026 12:00", "100.00", "60.00", "40.00", "40.0%"},
        {"INV-4", "09-03-2026 17:00", "400.00", "240.00", "160.00", "40.0%"},
        {"INV-3", "09-03-2026 15:00", "450.00", "270.00", "180.00", "40.0%"},
        {"CN-1", "09-03-2026 12:00", "-200.00", "-120.00", "-80.00", "-40.0%"},
        {"INV-1", "09-03-2026 10:00", "500.00", "300.00", "200.00", "40.0%"}},
     {{"Sales", "1410.00"}, {"Cost", "862.50"}, {"Profit", "547.50"}}},
    {ReportType::estimate, kMonth, {{"Hold 1", "10-03-2026 18:00", "Walk-in", kDash, "1", "90.00", "Open"}},
     {{"Open estimates", "1"}, {"Amount", "90.00"}}},
    {ReportType::orderReport, kMonth, {
        {"Hold 1", "10-03-2026 18:00", "Walk-in", "1", "2", "90.00", "Open"},
        {"INV-5", "10-03-2026 19:00", "Asha", "2", "3.5", "160.00", "Billed"},
        {"INV-6", "10-03-2026 12:00", "Meena", "1", "1", "100.00", "Due"},
        {"INV-4", "09-03-2026 17:00", "Meena", "1", "4", "400.00", "Billed"},
        {"INV-3", "09-03-2026 15:00", "Walk-in", "1", "9", "450.00", "Billed"},
        {"INV-1", "09-03-2026 10:00", "Asha", "1", "5", "500.00", "Billed"}},
     {{"Orders", "6"}, {"Open", "1"}}},
    {ReportType::itemOrder, kMonth, {
        {"Hold 1", "Tea pack", "2", "45.00", "90.00", "Open"},
        {"INV-5", "Tea pack", "2", "50.00", "100.00", "Billed"},
        {"INV-5", "Sugar", "1.5", "40.00", "60.00", "Billed"},
        {"INV-6", "Rice 1kg", "1", "100.00", "100.00", "Billed"},
        {"INV-4", "Rice 1kg", "4", "100.00", "400.00", "Billed"},
        {"INV-3", "Tea pack", "9", "50.00", "450.00", "Billed"},
        {"INV-1", "Rice 1kg", "5", "100.00", "500.00", "Billed"}},
     {{"Lines", "7"}, {"Amount", "1700.00"}}},
    {ReportType::cutoffDay, kToday, {{"INV-5", "10-03-2026 19:00", "Asha", "160.00"}, {"INV-6", "10-03-2026 12:00", "Meena", "100.00"}},
     {{"Starts", "10-03-2026 06:00"}, {"Ends", "11-03-2026 06:00"}, {"Cutoff", "06:00"}, {"Invoices", "2"}, {"Sales", "260.00"}}},
};
// clang-format on

TEST_F(ReportShopTest, EveryReportGivesItsCellsAndSummaryForTheSmallShop) {
    // Built once and const, so the reports read the same records, and the order of the entries in
    // kExpected has no effect on the input.
    const ReportDataBundle shop = smallShop();
    // The checks inside are EXPECT, not ASSERT, so one wrong report does not hide the results of
    // those after it.
    for (const Expected& expected : kExpected) {
        const ReportResult result = ReportEngine::generate(shop, expected.filters, now, expected.type);
        // A scoped enum does not turn into a number by itself, and the messages need one to name
        // the failing report. Both dayEnd entries print the same number; their figures tell them
        // apart.
        const int type = static_cast<int>(expected.type);
        EXPECT_EQ(result.type, expected.type) << type;
        // Both sides go through shown, so they are compared in the same form.
        EXPECT_EQ(shown(result.rows), shown(expected.rows)) << "report " << type;
        // The summary is checked apart from the rows, since it is worked out over the whole
        // report: a right table with a wrong total fails here alone.
        EXPECT_EQ(shown(result.summary.entries()), shown(expected.summary)) << "report " << type;
        // The expected table holds no column headings, so this ties the two together: a cell added
        // to a row without its heading, or the reverse, is caught even when the cells themselves
        // are as expected.
        for (const QStringList& row : result.rows)
            EXPECT_EQ(row.size(), result.columns.size()) << "report " << type << ": a row out of step with the columns";
    }
}

// Complements the table above, which covers just the types entered in it. No cells are compared
// here.
TEST_F(ReportShopTest, EveryTypeGivesAReportOfItsOwnTypeWithItsColumns) {
    const ReportDataBundle shop = smallShop();
    for (std::size_t n = 0; n < kReportTypeCount; ++n) {
        // Relies on the enumerators running from 0 without gaps up to kReportTypeCount; an
        // explicit value in ReportType would make this cast reach a number with no report.
        const auto type = static_cast<ReportType>(n);
        const ReportResult result = ReportEngine::generate(shop, kMonth, now, type);
        // A ReportResult starts out as sales, so a report that forgets to set its type is caught
        // here for the other types.
        EXPECT_EQ(result.type, type);
        // For sales the type check cannot tell a filled result from a default one; the columns
        // can, as a default result has none.
        EXPECT_FALSE(result.columns.isEmpty()) << n;
    }
}

}  // namespace
}  // namespace morvane
