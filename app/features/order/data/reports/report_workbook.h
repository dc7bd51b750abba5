// A report as an XLSX workbook: one sheet named after the report, its amounts, quantities and
// counts as numbers and its dates as dates, everything else as the report's own text.
#pragma once

#include <QString>

#include "features/order/data/reports/report_export_args.h"

namespace morvane {

// Writes the workbook to `path`. The library cannot build it in memory, so it is written under a
// name of its own in the folder of `path` (the library's scratch files go there too) and renamed
// over `path` once whole and on disk. Runs on any thread. Throws std::runtime_error with the reason
// when the workbook cannot be written; `path` is then as it was.
void writeReportWorkbook(const ReportExportBuildArgs& args, const QString& path);

}  // namespace morvane
