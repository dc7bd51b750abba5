// The report dispatch: one row per report type, each naming the inputs its report reads.
#include "features/order/domain/reports/report_engine.h"

#include <iterator>

#include "features/order/domain/reports/day_reports.h"
#include "features/order/domain/reports/gst_reports.h"
#include "features/order/domain/reports/gstr1_report.h"
#include "features/order/domain/reports/money_reports.h"
#include "features/order/domain/reports/party_reports.h"
#include "features/order/domain/reports/profit_reports.h"
#include "features/order/domain/reports/report_selection.h"
#include "features/order/domain/reports/restaurant_reports.h"
#include "features/order/domain/reports/sales_reports.h"
#include "features/order/domain/reports/stock_reports.h"

namespace morvane {

using namespace report_rules;
using namespace reports;

namespace {

// What one generate call has to hand. The filtered bills are worked out once for every call; the
// expense and purchase filters run for the reports that ask for them.
struct Inputs {
    // These three are borrowed, not copied. An Inputs must not outlive the arguments of the
    // generate call that builds it.
    const ReportDataBundle& data;
    const ReportFilters& filters;
    const QDateTime& now;
    // Points into data.products, so it is valid just as long as the bundle is alive and its
    // product list unchanged.
    ProductsById products;
    // Filled in after construction, because selecting the bills needs the product lookup above.
    // The refs point into data.bills.
    BillRefs bills;

    // Runs the selection anew on each call and keeps nothing, so a report that needs no expenses
    // pays nothing for it. The pointers returned lead into data.expenses.
    ExpenseRefs expenses() const { return selectExpenses(data.expenses, filters, now); }
    MovementRefs purchases() const { return selectPurchases(data.stockMovements, filters, now); }
    // Joins the three sources that record money to and from suppliers, limited to the filters'
    // date range as it stands at `now`. The bundle's lists go in unfiltered.
    std::vector<SupplierMoney> supplierMoney() const {
        // The namespace must be written out: inside this struct the plain name finds the member
        // function, which takes no arguments, and hides the free one.
        return reports::supplierMoney(data.purchaseInvoices, data.supplierPayments, data.stockMovements,
                                      filters.dateRange(now));
    }
};

using Report = ReportResult (*)(const Inputs&);

// The report is a plain function pointer. The lambdas below capture nothing, so they convert to it
// and the table can be constexpr; whatever a report needs has to come through Inputs.
struct Row {
    ReportType type;
    Report report;
};

// clang-format off
constexpr Row kReports[] = {
    {ReportType::sales, [](const Inputs& in) { return salesReport(in.bills); }},
    {ReportType::itemSales, [](const Inputs& in) { return itemSalesReport(in.bills, in.filters, in.products); }},
    {ReportType::categorySales, [](const Inputs& in) { return categorySalesReport(in.bills, in.filters, in.products); }},
    {ReportType::payment, [](const Inputs& in) { return paymentReport(in.bills, in.data.customerPayments, in.filters, in.now); }},
    {ReportType::customer, [](const Inputs& in) { return customerReport(in.bills, in.data.customerPayments, in.data.customerDues, in.filters, in.now); }},
    {ReportType::stock, [](const Inputs& in) { return stockReport(in.data.products, in.data.lotsOnHand, in.filters); }},
    {ReportType::purchase, [](const Inputs& in) { return purchaseReport(in.purchases(), in.filters); }},
    {ReportType::expense, [](const Inputs& in) { return expenseReport(in.expenses()); }},
    {ReportType::gst, [](const Inputs& in) { return gstReport(in.bills); }},
    {ReportType::profitLoss, [](const Inputs& in) { return profitLossReport(in.bills, in.expenses(), in.products); }},
    {ReportType::runningOrders, [](const Inputs& in) { return runningOrdersReport(in.data.sessions, in.now); }},
    {ReportType::tableOccupancy, [](const Inputs& in) { return tableOccupancyReport(in.data.tables); }},
    {ReportType::waiterSales, [](const Inputs& in) { return waiterSalesReport(in.bills); }},
    {ReportType::tableUsage, [](const Inputs& in) { return tableUsageReport(in.bills, in.data.sessions, in.filters, in.now); }},
    {ReportType::avgDiningTime, [](const Inputs& in) { return avgDiningTimeReport(in.data.sessions, in.filters, in.now); }},
    {ReportType::kotHistory, [](const Inputs& in) { return kotHistoryReport(in.data.sessions, in.data.bills, in.filters, in.now); }},
    {ReportType::hsnSummary, [](const Inputs& in) { return hsnSummaryReport(in.bills); }},
    {ReportType::stockMovement, [](const Inputs& in) { return stockMovementReport(in.data.stockMovements, in.filters, in.now); }},
    {ReportType::collections, [](const Inputs& in) { return collectionsReport(in.data.customerPayments, in.filters, in.now); }},
    {ReportType::itemProfit, [](const Inputs& in) { return itemProfitReport(in.bills, in.products); }},
    {ReportType::supplierDues, [](const Inputs& in) { return supplierDuesReport(in.data.purchaseInvoices); }},
    {ReportType::expiry, [](const Inputs& in) { return expiryReport(in.data.products, in.data.lotsOnHand, in.now); }},
    {ReportType::dayBook, [](const Inputs& in) {
        return dayBookReport(in.bills, in.expenses(), in.data.customerPayments, in.supplierMoney(), in.filters, in.now); }},
    {ReportType::saleReturn, [](const Inputs& in) { return saleReturnReport(in.bills, in.data.stockMovements, in.filters, in.now); }},
    {ReportType::purchaseReturn, [](const Inputs& in) { return purchaseReturnReport(in.data.stockMovements, in.filters, in.now); }},
    {ReportType::expenseCategory, [](const Inputs& in) { return expenseCategoryReport(in.expenses()); }},
    {ReportType::partyLedger, [](const Inputs& in) { return partyLedgerReport(in.bills, in.data.customerPayments, in.filters, in.now); }},
    {ReportType::pendingInvoices, [](const Inputs& in) { return pendingInvoicesReport(in.bills, in.data.customerDues, in.filters); }},
    {ReportType::lowStock, [](const Inputs& in) { return lowStockReport(in.data.products, in.filters); }},
    {ReportType::itemDetails, [](const Inputs& in) { return itemDetailsReport(in.data.products, in.filters); }},
    {ReportType::barcodeFile, [](const Inputs& in) { return barcodeFileReport(in.data.products, in.filters); }},
    {ReportType::dayEnd, [](const Inputs& in) {
        return dayEndReport(in.bills, in.expenses(), in.purchases(), in.data.customerPayments, in.supplierMoney(), in.filters, in.now); }},
    {ReportType::gstr3b, [](const Inputs& in) { return gstr3bReport(in.bills, in.data.purchaseInvoices, in.filters, in.now); }},
    {ReportType::gstr1, [](const Inputs& in) {
        // Two sets of bills go in: those that passed the filters, and those gstr1PeriodBills picks
        // from the bundle's full list. Passing in.bills for both would hide from the second set
        // whatever the filters had dropped.
        return gstr1Report(in.bills, gstr1PeriodBills(in.data.bills, in.filters, in.now), in.products); }},
    {ReportType::gstr2, [](const Inputs& in) { return gstr2Report(in.data.purchaseInvoices, in.filters, in.now); }},
    {ReportType::moneyIn, [](const Inputs& in) { return moneyInReport(in.bills, in.data.customerPayments, in.supplierMoney(), in.filters, in.now); }},
    {ReportType::moneyOut, [](const Inputs& in) { return moneyOutReport(in.bills, in.expenses(), in.supplierMoney()); }},
    {ReportType::partyBalance, [](const Inputs& in) { return partyBalanceReport(in.data.customerDues, in.data.purchaseInvoices); }},
    {ReportType::salePersonSales, [](const Inputs& in) { return salePersonSalesReport(in.bills); }},
    {ReportType::salePersonMoneyIn, [](const Inputs& in) { return salePersonMoneyInReport(in.bills); }},
    {ReportType::saleWiseProfit, [](const Inputs& in) { return saleWiseProfitReport(in.bills, in.products); }},
    {ReportType::estimate, [](const Inputs& in) { return estimateReport(in.data.heldOrders); }},
    {ReportType::orderReport, [](const Inputs& in) { return orderReport(in.bills, in.data.heldOrders); }},
    {ReportType::itemOrder, [](const Inputs& in) { return itemOrderReport(in.bills, in.data.heldOrders); }},
    {ReportType::cutoffDay, [](const Inputs& in) { return cutoffDayReport(in.data.bills, in.filters, in.now); }},
};
// clang-format on

// The table is indexed by the type: every type has its row, in the enum's order.
constexpr bool rowsFollowTheTypes() {
    // Compares each row's type with its position, so two swapped rows or a type entered twice is
    // found here.
    for (std::size_t n = 0; n < std::size(kReports); ++n)
        if (kReports[n].type != static_cast<ReportType>(n)) return false;
    // The loop looks just at rows that exist. A table whose last row is missing would pass it, and
    // this count is what catches that, as well as a row too many.
    return std::size(kReports) == kReportTypeCount;
}
// Stops the build when a new report type has no row or its row stands in the wrong place. Without
// it, generate would run another type's report or read past the table.
static_assert(rowsFollowTheTypes());

// The later product of an id wins.
ProductsById productsById(const QList<Product>& products) {
    // Maps ids to pointers instead of copies, so the list passed in must stay alive and unchanged
    // while the map is in use.
    ProductsById byId;
    byId.reserve(products.size());
    // The loop variable has to be a reference. Over a copy, the stored address would be that of a
    // temporary gone after each step.
    for (const Product& product : products) byId.insert(product.id, &product);
    return byId;
}

}  // namespace

// Builds the product lookup, selects the bills with it, then hands both to the one report the type
// names. The order matters, because bill selection takes the lookup as an argument.
ReportResult ReportEngine::generate(const ReportDataBundle& data, const ReportFilters& filters, const QDateTime& now,
                                    ReportType type) {
    // The bills start empty here, since their selection reads the products of this same object.
    Inputs inputs{.data = data, .filters = filters, .now = now, .products = productsById(data.products), .bills = {}};
    inputs.bills = selectBills(data.bills, filters, now, inputs.products);
    // The enum value is the row's index; the static_assert above has proved that the two agree for
    // the declared types.
    return kReports[static_cast<std::size_t>(type)].report(inputs);
}

// Applies the same selection as generate, for callers that hold their own product map.
QList<Bill> ReportEngine::filterBills(const QList<Bill>& bills, const ReportFilters& filters, const QDateTime& now,
                                      const QHash<QString, Product>& productsById) {
    ProductsById byId;
    // Keys come from the caller's map, not from Product::id, and the values are addresses inside
    // that map, so no product is copied.
    for (auto product = productsById.cbegin(); product != productsById.cend(); ++product)
        byId.insert(product.key(), &product.value());
    const BillRefs selected = selectBills(bills, filters, now, byId);
    QList<Bill> kept;
    kept.reserve(static_cast<qsizetype>(selected.size()));
    // Copies each selected bill, so the returned list does not depend on the caller's list staying
    // alive. The order is the one selectBills gives.
    for (const Bill* bill : selected) kept.append(*bill);
    return kept;
}

QList<Expense> ReportEngine::filterExpenses(const QList<Expense>& expenses, const ReportFilters& filters,
                                            const QDateTime& now) {
    QList<Expense> kept;
    // The loop keeps the temporary list of pointers alive until it ends. The pointers themselves
    // lead into the caller's expenses, which are copied out here.
    for (const Expense* expense : selectExpenses(expenses, filters, now)) kept.append(*expense);
    return kept;
}

QList<StockMovement> ReportEngine::filterPurchases(const QList<StockMovement>& movements,
                                                   const ReportFilters& filters, const QDateTime& now) {
    QList<StockMovement> kept;
    // Copies the movements out of the caller's list, so no pointer into it leaves this function.
    for (const StockMovement* movement : selectPurchases(movements, filters, now)) kept.append(*movement);
    return kept;
}

ReportPeriod ReportEngine::cutoffBounds(const ReportFilters& filters, const QDateTime& now) {
    // Passes straight through to the shared rule, so a caller outside the reports gets its bounds
    // from the same place.
    return cutoffPeriod(filters, now);
}

}  // namespace morvane
