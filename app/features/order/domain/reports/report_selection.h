// The filters that prepare a report's inputs: bills, expenses and purchase movements of the
// period, by address and newest first, and the cut-off business day.
#pragma once

#include <QDateTime>
#include <QList>

#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {

report_rules::BillRefs selectBills(const QList<Bill>& bills, const ReportFilters& filters, const QDateTime& now,
                                   const report_rules::ProductsById& products);
report_rules::ExpenseRefs selectExpenses(const QList<Expense>& expenses, const ReportFilters& filters,
                                         const QDateTime& now);
report_rules::MovementRefs selectPurchases(const QList<StockMovement>& movements, const ReportFilters& filters,
                                           const QDateTime& now);

int cutoffHour(const ReportFilters& filters);  // held within 0..23
ReportPeriod cutoffPeriod(const ReportFilters& filters, const QDateTime& now);

}  // namespace morvane::reports
