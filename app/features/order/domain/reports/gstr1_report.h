// GSTR-1 on the Reports screen: the period's invoices one by one, as the first tab, then the
// return's own tables (see gstr1_return.h), one tab each.
#pragma once

#include <QDateTime>
#include <QList>

#include "features/order/domain/reports/gstr1_return.h"
#include "features/order/domain/reports/report_filters.h"
#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {

// The bills a return counts: every bill of the filters' period, voided ones too, whatever the
// other filters pick; a return of one customer's or one product's bills would be a wrong return.
BillRefs gstr1PeriodBills(const QList<Bill>& bills, const ReportFilters& filters, const QDateTime& now);

// `bills` are the filtered bills the first tab lists; the tables are those of `periodBills`.
ReportResult gstr1Report(const BillRefs& bills, const BillRefs& periodBills, const ProductsById& products);

// The tables of `ret` as the screen's tabs show them, in the return's order.
QList<ReportPart> gstr1Parts(const Gstr1Return& ret);

}  // namespace morvane::reports
