// Sales set against the cost of the goods sold: profit and loss, by item and by bill.
#pragma once

#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {

using report_rules::BillRefs;
using report_rules::ExpenseRefs;
using report_rules::ProductsById;

ReportResult profitLossReport(const BillRefs& bills, const ExpenseRefs& expenses, const ProductsById& products);
ReportResult itemProfitReport(const BillRefs& bills, const ProductsById& products);
ReportResult saleWiseProfitReport(const BillRefs& bills, const ProductsById& products);

}  // namespace morvane::reports
