// A report as an XLSX workbook: one sheet named after the report, its amounts, quantities and
// counts as numbers and its dates as dates, everything else as the report's own text.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "features/order/data/reports/report_export_args.h"

namespace morvane {

// Writes the workbook to `path`. The library cannot build it in memory, so it is written under a
// name of its own in the folder of `path` (the library's scratch files go there too) and renamed
// over `path` once whole and on disk. Runs on any thread. Throws std::runtime_error with the reason
// when the workbook cannot be written; `path` is then as it was.
void writeReportWorkbook(const ReportExportBuildArgs& args, const QString& path);

// One sheet of a workbook of several tables, cells as a report's: amounts and counts as numbers,
// dates as dates, the rest text.
struct WorkbookSheet {
    QString name{};
    QList<QStringList> rows{};  // top to bottom
    int headerRows = 0;         // rows at the top whose cells are all text
    QList<bool> codes{};        // per column: texts whatever they look like (GSTINs, HSN codes, numbers)
};

// The sheets in order, written to `path` as writeReportWorkbook writes its one.
void writeWorkbook(const QList<WorkbookSheet>& sheets, const QString& path);

}  // namespace morvane
