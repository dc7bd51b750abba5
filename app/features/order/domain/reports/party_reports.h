// Money going out and the accounts of parties: purchases and their returns, expenses, supplier
// and customer dues, the customer ledger and every party's balance.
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
using report_rules::MovementRefs;

// Takes purchases that selectPurchases has already narrowed. The refs are pointers, so the
// movements behind them must outlive the call.
ReportResult purchaseReport(const MovementRefs& purchases, const ReportFilters& filters);
// Gets the whole movement list with the filters and the clock, since the engine does not narrow it
// to returns beforehand.
ReportResult purchaseReturnReport(const QList<StockMovement>& movements, const ReportFilters& filters,
                                  const QDateTime& now);
ReportResult expenseReport(const ExpenseRefs& expenses);
ReportResult expenseCategoryReport(const ExpenseRefs& expenses);
// Without filters or a clock, no chosen period can narrow these dues.
ReportResult supplierDuesReport(const std::vector<PurchaseInvoice>& invoices);
ReportResult pendingInvoicesReport(const BillRefs& bills, const QList<CustomerDueSnapshot>& customers,
                                   const ReportFilters& filters);
ReportResult partyLedgerReport(const BillRefs& bills, const QList<CustomerPaymentSnapshot>& payments,
                               const ReportFilters& filters, const QDateTime& now);
// No period reaches this either: it works from the due snapshots and purchase invoices exactly as
// they are handed in.
ReportResult partyBalanceReport(const QList<CustomerDueSnapshot>& customers, const std::vector<PurchaseInvoice>& invoices);

}  // namespace morvane::reports
