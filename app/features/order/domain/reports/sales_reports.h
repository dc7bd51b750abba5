// What was sold and to whom: the bill register, items, categories, tenders, customers, sale
// persons, open estimates and orders, and the sales returns.
#pragma once

#include <QDateTime>
#include <QList>

#include "features/order/domain/reports/report_data_bundle.h"
#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {

using report_rules::BillRefs;
using report_rules::ProductsById;

ReportResult salesReport(const BillRefs& bills);
ReportResult itemSalesReport(const BillRefs& bills, const ReportFilters& filters, const ProductsById& products);
ReportResult categorySalesReport(const BillRefs& bills, const ReportFilters& filters, const ProductsById& products);
// Money taken: the counter's tenders and the period's collections; credit given beside them.
ReportResult paymentReport(const BillRefs& bills, const QList<CustomerPaymentSnapshot>& payments,
                           const ReportFilters& filters, const QDateTime& now);
ReportResult customerReport(const BillRefs& bills, const QList<CustomerPaymentSnapshot>& payments,
                            const QList<CustomerDueSnapshot>& customers, const ReportFilters& filters,
                            const QDateTime& now);
ReportResult salePersonSalesReport(const BillRefs& bills);
ReportResult estimateReport(const QList<HeldOrderSnapshot>& held);
ReportResult orderReport(const BillRefs& bills, const QList<HeldOrderSnapshot>& held);
ReportResult itemOrderReport(const BillRefs& bills, const QList<HeldOrderSnapshot>& held);
ReportResult saleReturnReport(const BillRefs& bills, const QList<StockMovement>& movements,
                              const ReportFilters& filters, const QDateTime& now);

}  // namespace morvane::reports
