// A report as an A4 landscape PDF: the title, shop, time and filters, the summary, and the table
// with its header row again at the top of every page it runs on to.
#pragma once

#include <QByteArray>

#include "features/order/data/reports/report_export_args.h"

namespace morvane {

// 841.89 × 595.28 points, 28-point margins, no page header or footer. Runs on any thread; needs a
// QGuiApplication for its fonts.
QByteArray buildReportPdfBytes(const ReportExportBuildArgs& args);

}  // namespace morvane
