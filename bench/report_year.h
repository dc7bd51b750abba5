// One year of a busy shop as the reports read it: 100,000 bills of 5 lines (500,000 lines), 5,000
// products, 200,000 stock movements, 20,000 lots, 10,000 customer payments, 5,000 purchase
// invoices, and a dining room of 40 tables with 15,000 sittings of two kitchen tickets each, one in
// seven of the bills theirs; newest first as the stores give them, up to 21:00 on 31 March 2026.
#pragma once

#include <QDateTime>

#include "features/order/domain/reports/report_data_bundle.h"
#include "features/order/domain/reports/report_filters.h"

namespace morvane::bench {

const QDateTime& reportYearLastInstant();
// Made once per process.
const ReportDataBundle& busyReportYear();
// The whole year as a custom period.
ReportFilters reportYearFilters();

}  // namespace morvane::bench
