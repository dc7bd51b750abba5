/*
 * Looks up the two fixed texts of a report by using the report type's number as an index into one
 * constant table. Both public functions go through the same lookup and differ only in which text
 * they take and how they decode it. The lookup has no search and no fallback, so it depends on the
 * table having one row per type in enum order. That rule is checked while compiling, so a
 * misplaced or forgotten row stops the build.
 */
#include "features/order/domain/reports/report_titles.h"

#include <iterator>

namespace morvane {

namespace {

// The type is stored only so that the order can be checked at compile time; the lookup itself
// never reads it.
struct Names {
    ReportType type;
    const char* title;
    const char* fileBase;
};

// In the order of the types.
constexpr Names kNames[] = {
    {ReportType::sales, "Sales Report", "Sales_Report"},
    {ReportType::itemSales, "Item Sales Report", "Item_Sales_Report"},
    {ReportType::categorySales, "Category Sales Report", "Category_Sales_Report"},
    {ReportType::payment, "Payment Report", "Payment_Report"},
    {ReportType::customer, "Customer Report", "Customer_Report"},
    {ReportType::stock, "Stock Report", "Stock_Report"},
    {ReportType::purchase, "Purchase Report", "Purchase_Report"},
    {ReportType::expense, "Expense Report", "Expense_Report"},
    {ReportType::gst, "Tax (GST) Report", "GST_Report"},
    {ReportType::profitLoss, "Profit & Loss Summary", "Profit_Loss_Summary"},
    {ReportType::runningOrders, "Running Orders Report", "Running_Orders"},
    {ReportType::tableOccupancy, "Table Occupancy Report", "Table_Occupancy"},
    {ReportType::waiterSales, "Staff-wise Sales Report", "Staff_Wise_Sales"},
    {ReportType::tableUsage, "Table Usage Report", "Table_Usage"},
    {ReportType::avgDiningTime, "Average Dining Time", "Avg_Dining_Time"},
    {ReportType::kotHistory, "KOT History Report", "KOT_History"},
    {ReportType::hsnSummary, "HSN Summary Report", "HSN_Summary"},
    {ReportType::stockMovement, "Stock Movement Report", "Stock_Movement"},
    {ReportType::collections, "Collections Report", "Collections_Report"},
    {ReportType::itemProfit, "Item Profit Report", "Item_Profit_Report"},
    {ReportType::supplierDues, "Supplier Dues", "Supplier_Dues"},
    {ReportType::expiry, "Expiry Report", "Expiry_Report"},
    {ReportType::dayBook, "Day Book", "Day_Book"},
    {ReportType::saleReturn, "Sale Return Report", "Sale_Return_Report"},
    {ReportType::purchaseReturn, "Purchase Return Report", "Purchase_Return_Report"},
    {ReportType::expenseCategory, "Expense by Category", "Expense_By_Category"},
    {ReportType::partyLedger, "Party Ledger", "Party_Ledger"},
    {ReportType::pendingInvoices, "Pending Invoices", "Pending_Invoices"},
    {ReportType::lowStock, "Low Stock Report", "Low_Stock_Report"},
    {ReportType::itemDetails, "Item Details", "Item_Details"},
    {ReportType::barcodeFile, "Barcode File", "Barcode_File"},
    {ReportType::dayEnd, "Day End Report", "Day_End_Report"},
    {ReportType::gstr3b, "GSTR-3B", "GSTR_3B"},
    {ReportType::gstr1, "GSTR-1", "GSTR_1"},
    {ReportType::gstr2, "GSTR-2", "GSTR_2"},
    {ReportType::moneyIn, "Money In", "Money_In"},
    {ReportType::moneyOut, "Money Out", "Money_Out"},
    {ReportType::partyBalance, "Party Receivable Payable", "Party_Receivable_Payable"},
    {ReportType::salePersonSales, "Sale Person Wise Sale", "Sale_Person_Wise_Sale"},
    {ReportType::salePersonMoneyIn, "Sale Person Wise Money In", "Sale_Person_Wise_Money_In"},
    {ReportType::saleWiseProfit, "Sale Wise Profit and Loss", "Sale_Wise_Profit_and_Loss"},
    {ReportType::estimate, "Estimate Report", "Estimate_Report"},
    {ReportType::orderReport, "Order Report", "Order_Report"},
    {ReportType::itemOrder, "Item Order Report", "Item_Order_Report"},
    {ReportType::cutoffDay, "Cut Off Day", "Cut_Off_Day"},
};

// Compares each row's type with its own position, then the row count with the enum's. Without the
// gst row, for example, profitLoss (9) would stand at position 8 and the loop would return false.
constexpr bool namesFollowTheTypes() {
    for (std::size_t n = 0; n < std::size(kNames); ++n)
        if (kNames[n].type != static_cast<ReportType>(n)) return false;
    // The loop alone would accept a table that lacks its last rows: without cutoffDay the other 44
    // still match, but 44 is not 45.
    return std::size(kNames) == kReportTypeCount;
}
static_assert(namesFollowTheTypes());

// The index is not checked at run time, so `type` must be one of the named enumerators. The
// reference is to static data and never expires.
const Names& namesOf(ReportType type) {
    return kNames[static_cast<std::size_t>(type)];
}

}  // namespace

QString reportTitle(ReportType type) {
    return QString::fromUtf8(namesOf(type).title);
}

// Latin-1 is enough because the bases are plain ASCII, while titles are read as UTF-8.
QString reportFileBase(ReportType type) {
    return QString::fromLatin1(namesOf(type).fileBase);
}

}  // namespace morvane
