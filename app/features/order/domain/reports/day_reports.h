// The reports that close a trading day: the day end, the day book and the cut-off day.
#pragma once

#include <QDateTime>
#include <QList>

#include "features/order/domain/reports/report_data_bundle.h"
#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {

using report_rules::BillRefs;
using report_rules::ExpenseRefs;
using report_rules::MovementRefs;

ReportResult dayEndReport(const BillRefs& bills, const ExpenseRefs& expenses, const MovementRefs& purchases,
                          const QList<CustomerPaymentSnapshot>& payments, const ReportFilters& filters,
                          const QDateTime& now);
ReportResult dayBookReport(const BillRefs& bills, const ExpenseRefs& expenses, const MovementRefs& purchases,
                           const QList<CustomerPaymentSnapshot>& payments, const ReportFilters& filters,
                           const QDateTime& now);
// Reads every bill of the bundle: only the business day, which starts at the cut-off hour, applies.
ReportResult cutoffDayReport(const QList<Bill>& bills, const ReportFilters& filters, const QDateTime& now);

}  // namespace morvane::reports
