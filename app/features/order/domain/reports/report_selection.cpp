// Report input filters.
#include "features/order/domain/reports/report_selection.h"

#include <algorithm>

namespace morvane::reports {

using namespace report_rules;

namespace {

// Picks the records a report works on. selectBills, selectExpenses and selectPurchases each take
// the period from dateRange once, test the records in turn and return pointers into the caller's
// list, newest first, so that list must outlive the result and stay unchanged. Bills go through
// further tests, with those that walk the bill's lines last. cutoffPeriod shifts the same
// dateRange into a business day.
bool matchesStatus(const Bill& bill, InvoiceStatusFilter status) {
    switch (status) {
    case InvoiceStatusFilter::all: return true;
    case InvoiceStatusFilter::completed: return !bill.isVoided;
    case InvoiceStatusFilter::cancelled: return bill.isVoided;
    }
    return true;
}

bool hasProduct(const Bill& bill, const QString& productId) {
    return std::any_of(bill.items.cbegin(), bill.items.cend(),
                       [&](const BillLineItem& line) { return line.productId == productId; });
}

// The category is the product's, looked up by id, so a line whose product is not in products
// matches none.
bool hasCategory(const Bill& bill, const QString& category, const ProductsById& products) {
    return std::any_of(bill.items.cbegin(), bill.items.cend(), [&](const BillLineItem& line) {
        const Product* product = productOf(products, line.productId);
        return product && product->category == category;
    });
}

}  // namespace

BillRefs selectBills(const QList<Bill>& bills, const ReportFilters& filters, const QDateTime& now,
                     const ProductsById& products) {
    const ReportPeriod period = filters.dateRange(now);
    // Lowered once for the names; the mobile is compared as stored. A blank query becomes empty
    // and skips the test.
    const QString query = filters.customerQuery.trimmed().toLower();
    BillRefs kept;
    for (const Bill& bill : bills) {
        if (!inPeriod(bill.createdAt, period) || !matchesStatus(bill, filters.invoiceStatus)) continue;
        if (!query.isEmpty() && !bill.customerName.toLower().contains(query) &&
            !bill.customerMobile.contains(query))
            continue;
        if (filters.paymentMethod && !billMatchesPayment(bill, *filters.paymentMethod)) continue;
        if (filters.productId && !hasProduct(bill, *filters.productId)) continue;
        if (filters.hasCategory() && !hasCategory(bill, *filters.category, products)) continue;
        kept.push_back(&bill);
    }
    sortNewestFirst(kept, [](const Bill* bill) -> const QDateTime& { return bill->createdAt; });
    return kept;
}

ExpenseRefs selectExpenses(const QList<Expense>& expenses, const ReportFilters& filters, const QDateTime& now) {
    const ReportPeriod period = filters.dateRange(now);
    ExpenseRefs kept;
    for (const Expense& expense : expenses)
        if (inPeriod(expense.date, period)) kept.push_back(&expense);
    sortNewestFirst(kept, [](const Expense* expense) -> const QDateTime& { return expense->date; });
    return kept;
}

// Kind and period decide here: the product and category filters are not applied, unlike
// movementsOf, which narrows to the filtered product.
MovementRefs selectPurchases(const QList<StockMovement>& movements, const ReportFilters& filters,
                             const QDateTime& now) {
    const ReportPeriod period = filters.dateRange(now);
    MovementRefs kept;
    for (const StockMovement& movement : movements)
        if (movement.type == StockMovementType::purchase && inPeriod(movement.createdAt, period))
            kept.push_back(&movement);
    sortNewestFirst(kept, [](const StockMovement* movement) -> const QDateTime& { return movement->createdAt; });
    return kept;
}

int cutoffHour(const ReportFilters& filters) {
    return std::clamp(filters.dayCutoffHour, 0, 23);
}

ReportPeriod cutoffPeriod(const ReportFilters& filters, const QDateTime& now) {
    const auto [start, end] = filters.dateRange(now);
    // Both bounds move by the same number of seconds: hour 6 adds 21600, and today becomes 06:00
    // to 06:00 the next day.
    const qint64 shift = qint64(cutoffHour(filters)) * 3600;
    return {start.addSecs(shift), end.addSecs(shift)};
}

}  // namespace morvane::reports
