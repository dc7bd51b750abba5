// Dine-in service: the open tables, the floor by status, sales by waiter, the turns and dining time
// of each table, and the kitchen tickets with their tally against the bill.
#pragma once

#include <QDateTime>
#include <QList>

#include "features/order/domain/reports/report_data_bundle.h"
#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {

using report_rules::BillRefs;

// Every open session, whatever the period; "Elapsed" runs to `now`.
ReportResult runningOrdersReport(const QList<TableSession>& sessions, const QDateTime& now);
ReportResult tableOccupancyReport(const QList<DiningTable>& tables);
ReportResult waiterSalesReport(const BillRefs& bills);
// Turns and sales from the bills; dining minutes from the billed sessions closed in the period.
ReportResult tableUsageReport(const BillRefs& bills, const QList<TableSession>& sessions,
                              const ReportFilters& filters, const QDateTime& now);
ReportResult avgDiningTimeReport(const QList<TableSession>& sessions, const ReportFilters& filters,
                                 const QDateTime& now);
// Tallies each session against its latest bill of all bills, voided ones left out.
ReportResult kotHistoryReport(const QList<TableSession>& sessions, const QList<Bill>& bills,
                              const ReportFilters& filters, const QDateTime& now);

}  // namespace morvane::reports
