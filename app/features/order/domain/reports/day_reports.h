// The reports that close a trading day: the day end, the day book and the cut-off day.
#pragma once

#include <QDateTime>
#include <QList>

#include "features/order/domain/reports/report_data_bundle.h"
#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_rules.h"
#include "features/order/domain/reports/supplier_money.h"

namespace morvane::reports {

using report_rules::BillRefs;
using report_rules::ExpenseRefs;
using report_rules::MovementRefs;

// The day's statement: its takings, returns, receipts and expenses, the stock bought, what was
// paid to and back from suppliers, and money in against money out.
ReportResult dayEndReport(const BillRefs& bills, const ExpenseRefs& expenses, const MovementRefs& purchases,
                          const QList<CustomerPaymentSnapshot>& payments, const std::vector<SupplierMoney>& suppliers,
                          const ReportFilters& filters, const QDateTime& now);
// Every money event of the period, newest first, with what came in and what went out.
ReportResult dayBookReport(const BillRefs& bills, const ExpenseRefs& expenses,
                           const QList<CustomerPaymentSnapshot>& payments, const std::vector<SupplierMoney>& suppliers,
                           const ReportFilters& filters, const QDateTime& now);
// Reads every bill of the bundle: only the business day, which starts at the cut-off hour, applies.
ReportResult cutoffDayReport(const QList<Bill>& bills, const ReportFilters& filters, const QDateTime& now);

}  // namespace morvane::reports
