// One export of the report on show, as the Reports screen runs it: the file is made, handed on
// (on this desktop: "Save as…" or "Open folder"), and a toast tells how it went.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "features/order/data/reports/gstr1_portal_json.h"
#include "features/order/domain/reports/report_filters.h"
#include "features/order/domain/reports/report_result.h"

namespace morvane {

class ReportExportService;

enum class ReportExportFormat { pdf, excel };

// Hands the written file to the user with the report's title, and returns once they are done.
using ReportFileShare = std::function<QCoro::Task<>(QString file, QString title)>;

// `shopName` is the shop's name, or "Shop" while the shop's details are not loaded; a loaded
// shop without a name gives no shop line. Does nothing without a result. Ends, whatever the outcome, once the export is over, so the
// screen may then let the next one start. While `screen` is open at the end it shows "Export
// complete" (titled) with "PDF exported successfully." or "Excel exported successfully.", or
// "Export failed" with the reason; nothing is reported as exported that was not written whole.
QCoro::Task<> runReportExport(QPointer<QWidget> screen, ReportExportService& exports, ReportExportFormat format,
                              ReportFilters filters, std::optional<ReportResult> result, QString shopName,
                              ReportFileShare share);

enum class Gstr1FileFormat { portalJson, portalWorkbook };

// GSTR-1 of the filing's month as the portal's JSON file or its Excel workbook, handed on and
// reported as runReportExport does; a return that cannot be filed is "Export failed" with why.
QCoro::Task<> runGstr1Export(QPointer<QWidget> screen, ReportExportService& exports, Gstr1FileFormat format,
                             Gstr1Filing filing, ReportFileShare share);

}  // namespace morvane
