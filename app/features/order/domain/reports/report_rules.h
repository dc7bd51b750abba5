// The rules every report shares: cell texts, the credit-note test, selections and labels.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <vector>

#include "features/expense/domain/expense.h"
#include "features/inventory/domain/stock_movement.h"
#include "features/order/domain/bill.h"
#include "features/order/domain/reports/report_filters.h"
#include "features/product/domain/product.h"

namespace morvane::report_rules {

inline constexpr double kAmountPresent = 0.009;  // rupees; less is rounding
inline constexpr double kQtyPresent = 1e-7;

// The reports hold their inputs by address: a year of bills is never copied to be read.
using BillRefs = std::vector<const Bill*>;
using ProductsById = QHash<QString, const Product*>;
using ExpenseRefs = std::vector<const Expense*>;
using MovementRefs = std::vector<const StockMovement*>;

// Two decimals, ties away from zero on the exact value; "-0.00" for a small negative amount,
// "NaN" for none, the shortest number text from 1e21 on.
QString money(double amount);
QString dt(const QDateTime& at);  // "dd-MM-yyyy HH:mm" in local time
QString d(const QDateTime& at);   // "dd-MM-yyyy"
QString percent(double value);    // one decimal and "%": "25.0%"
QString plainNumber(double value);  // "3.0", "2.5"
QString count(qsizetype n);
QString orWalkIn(const QString& name);  // "Walk-in" for no name
QString orDash(const QString& text);    // an em dash for an empty cell

bool isCreditNote(const Bill& bill);
double signOf(const Bill& bill);  // -1 for a credit note
double signedTaxable(const Bill& bill);
bool billMatchesPayment(const Bill& bill, PaymentMethod method);
QString salePerson(const Bill& bill);  // the waiter, or "Counter"
QString modeLabel(const QString& storedMode);
QString soldName(const BillLineItem& line, const Product* product);

const Product* productOf(const ProductsById& products, const QString& id);

inline bool inPeriod(const QDateTime& at, const ReportPeriod& period) {
    return !(at < period.first) && at < period.second;
}

// The products of the filters' product and category, by name without regard to case.
std::vector<const Product*> catalog(const QList<Product>& products, const ReportFilters& filters);
// Movements of one kind in the period (and of the filtered product), newest first.
MovementRefs movementsOf(const QList<StockMovement>& movements, StockMovementType type,
                                              const ReportFilters& filters, const QDateTime& now);

// Newest first by a date-time field; equal times keep the order they were collected in.
// The stores give most lists newest first already; those are only checked.
template <class T, class At>
void sortNewestFirst(std::vector<T>& items, At at) {
    const auto newer = [&](const T& a, const T& b) { return at(b) < at(a); };
    if (!std::is_sorted(items.begin(), items.end(), newer)) std::stable_sort(items.begin(), items.end(), newer);
}

}  // namespace morvane::report_rules
