// Money by payment mode: what came in, what went out, what customers paid against dues, and the
// takings of each sale person.
#pragma once

#include <QDateTime>
#include <QList>

#include <vector>

#include "features/order/domain/reports/report_data_bundle.h"
#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_rules.h"
#include "features/order/domain/reports/supplier_money.h"

namespace morvane::reports {

using report_rules::BillRefs;
using report_rules::ExpenseRefs;

// Every rupee that came in: the counter's tenders of each sale, each collection, each refund a
// supplier paid back.
ReportResult moneyInReport(const BillRefs& bills, const QList<CustomerPaymentSnapshot>& payments,
                           const std::vector<SupplierMoney>& suppliers, const ReportFilters& filters,
                           const QDateTime& now);
// Every rupee that went out: expenses, refunds of returns, and what suppliers were paid, each at
// its own time and mode.
ReportResult moneyOutReport(const BillRefs& bills, const ExpenseRefs& expenses,
                            const std::vector<SupplierMoney>& suppliers);
ReportResult collectionsReport(const QList<CustomerPaymentSnapshot>& payments, const ReportFilters& filters,
                               const QDateTime& now);
ReportResult salePersonMoneyInReport(const BillRefs& bills);

}  // namespace morvane::reports
