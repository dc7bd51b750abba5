// GSTR-1: the outward supplies of the period, as the return lists them.
#pragma once

#include "features/order/domain/reports/report_result.h"
#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {

using report_rules::BillRefs;

ReportResult gstr1Report(const BillRefs& bills);

}  // namespace morvane::reports
