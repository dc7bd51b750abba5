/*
 * Supplies the Reports screen's two exports and its day-end print as closures over the program's
 * services. The exports share one ReportExportService: each passes its run function a format and a
 * callback that takes a file and a title and opens the sheet offering that file. The day-end print
 * uses neither the service nor the sheet and goes straight to printDayEnd.
 */
#include "features/order/presentation/reports/program_report_exporting.h"

#include <QDateTime>
#include <QStandardPaths>

#include <memory>

#include "core/utils/clock.h"
#include "core/widgets/exported_file_sheet.h"
#include "features/order/presentation/reports/report_export_run.h"
#include "features/order/data/reports/report_export_service.h"

namespace morvane {

namespace {

QCoro::Task<> offerReportFile(QPointer<QWidget> screen, FileExport& files, QString file, QString title) {
    // The screen can be gone by the time a file is ready; the QPointer is then null and nothing is
    // offered. This co_return also makes the function a coroutine, which its Task result needs.
    if (!screen) co_return;
    // The extension is matched in either case, so .PDF counts as .pdf; whatever is neither PDF nor
    // JSON gets the workbook filter.
    const bool pdf = file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    const bool json = file.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
    offerExportedFile(screen, files,
                      {.path = file,
                       .sheetTitle = title,
                       .saveTitle = QStringLiteral("Save ") + title,
                       .filter = pdf    ? QStringLiteral("PDF (*.pdf)")
                                 : json ? QStringLiteral("GST portal JSON (*.json)")
                                        : QStringLiteral("Excel workbook (*.xlsx)"),
                       .documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       .objectNamePrefix = QStringLiteral("reports_export_file")});
}

}  // namespace

ReportExporting programReportExporting(QString folder, FileExport& files, const Clock& clock, PlainLinesPrint print,
                                       std::function<int()> paperChars) {
    // Held by both export closures, the service lives as long as either of them.
    auto exports = std::make_shared<ReportExportService>(
        ReportExportService::Dependencies{.folder = std::move(folder), .clock = clock});
    // files and clock are captured by reference, so they must outlive the closures.
    return {.exportReport =
                [exports, &files](QPointer<QWidget> screen, ReportFilters filters, ReportResult result, QString shop,
                                  bool pdf) {
                    return runReportExport(screen, *exports, pdf ? ReportExportFormat::pdf : ReportExportFormat::excel,
                                           std::move(filters), std::move(result), std::move(shop),
                                           [screen, &files](QString file, QString title) {
                                               return offerReportFile(screen, files, std::move(file), std::move(title));
                                           });
                },
            .exportGstr1 =
                [exports, &files](QPointer<QWidget> screen, Gstr1Filing filing, bool json) {
                    return runGstr1Export(screen, *exports,
                                          json ? Gstr1FileFormat::portalJson : Gstr1FileFormat::portalWorkbook,
                                          std::move(filing), [screen, &files](QString file, QString title) {
                                              return offerReportFile(screen, files, std::move(file), std::move(title));
                                          });
                },
            .printDayEnd = [&clock, print, paperChars](QPointer<QWidget> screen, ReportResult result, QString shop) {
                // The clock is read here, so the time is that of the print and not of the wiring.
                return printDayEnd(screen, std::move(result), std::move(shop),
                                   QDateTime::fromMSecsSinceEpoch(clock.nowMs()), paperChars(), print);
            }};
}

}  // namespace morvane
