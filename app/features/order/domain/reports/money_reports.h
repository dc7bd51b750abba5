// Money by payment mode: what came in, what went out, what customers paid against dues, and the
// takings of each sale person.
#pragma once

#include <QDateTime>
#include <QList>

#include <vector>

#include "features/order/domain/reports/report_data_bundle.h"
#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {

using report_rules::BillRefs;
using report_rules::ExpenseRefs;

ReportResult moneyInReport(const BillRefs& bills, const QList<CustomerPaymentSnapshot>& payments,
                           const ReportFilters& filters, const QDateTime& now);
ReportResult moneyOutReport(const ExpenseRefs& expenses, const std::vector<PurchaseInvoice>& invoices,
                            const ReportFilters& filters, const QDateTime& now);
ReportResult collectionsReport(const QList<CustomerPaymentSnapshot>& payments, const ReportFilters& filters,
                               const QDateTime& now);
ReportResult salePersonMoneyInReport(const BillRefs& bills);

}  // namespace morvane::reports
