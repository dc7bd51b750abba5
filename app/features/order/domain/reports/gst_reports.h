// The GST views of the shop's own data: the register, HSN summary, and GSTR-2 and GSTR-3B style
// lists (GSTR-1 has its own file).
#pragma once

#include <QDateTime>

#include <vector>

#include "features/order/domain/reports/report_data_bundle.h"
#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {

using report_rules::BillRefs;
using report_rules::MovementRefs;
using report_rules::ProductsById;

ReportResult gstReport(const BillRefs& bills);
ReportResult hsnSummaryReport(const BillRefs& bills);
// The period's purchase invoices with the GST each recorded.
ReportResult gstr2Report(const std::vector<PurchaseInvoice>& invoices, const ReportFilters& filters,
                         const QDateTime& now);
// Outward tax from the period's sales against the input tax its purchase invoices recorded.
ReportResult gstr3bReport(const BillRefs& bills, const std::vector<PurchaseInvoice>& invoices,
                          const ReportFilters& filters, const QDateTime& now);

}  // namespace morvane::reports
