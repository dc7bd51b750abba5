/*
 * Runs an export from the making of the file to the closing toast. Both entry points turn the
 * chosen format into a maker function, a title and a success text, and give these to one shared
 * coroutine. That coroutine awaits the file, then the share, and only then reports. An exception
 * from either step becomes the text of the failure toast.
 */
#include "features/order/presentation/reports/report_export_run.h"

#include <exception>

#include "core/widgets/app_toast.h"
#include "features/order/data/reports/report_export_service.h"
#include "features/order/domain/reports/report_titles.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// Makes the file, hands it on and says over `screen` how it went.
QCoro::Task<> runFileExport(QPointer<QWidget> screen, std::function<QCoro::Task<QString>()> make, QString title,
                            QString done, ReportFileShare share) {
    // Empty stands for success, which is why the catch block fills in a fallback when what() is
    // empty: without it a failed export would be told as complete.
    QString failure;
    try {
        // Called inside the try, so an exception thrown before the first suspension is also caught
        // and told.
        QCoro::Task<QString> made = make();
        const QString file = co_await std::move(made);
        co_await share(file, title);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
        if (failure.isEmpty()) failure = QStringLiteral("The file could not be made.");
    }
    // The widget may be destroyed during either co_await, which sets the QPointer to null, so the
    // test belongs after the last of them.
    if (!screen) co_return;
    if (failure.isEmpty())
        AppToast::success(screen, done, t(QStringLiteral("Export complete")));
    else
        AppToast::error(screen, failure, t(QStringLiteral("Export failed")));
}

}  // namespace

QCoro::Task<> runReportExport(QPointer<QWidget> screen, ReportExportService& exports, ReportExportFormat format,
                              ReportFilters filters, std::optional<ReportResult> result, QString shopName,
                              ReportFileShare share) {
    // The lambda and the title below both dereference the result, so this has to come first.
    if (!result) co_return;
    const bool pdf = format == ReportExportFormat::pdf;
    // The service is captured by reference and must outlive the run. The filters, result and shop
    // name are copied into the lambda, which the frame of runFileExport keeps until it ends.
    QCoro::Task<> run = runFileExport(
        screen,
        [&exports, pdf, filters, result = *result, shopName]() {
            return pdf ? exports.exportPdf(filters, result, shopName) : exports.exportExcel(filters, result, shopName);
        },
        reportTitle(result->type),
        pdf ? QStringLiteral("PDF exported successfully.") : QStringLiteral("Excel exported successfully."), share);
    co_await std::move(run);
}

QCoro::Task<> runGstr1Export(QPointer<QWidget> screen, ReportExportService& exports, Gstr1FileFormat format,
                             Gstr1Filing filing, ReportFileShare share) {
    const bool json = format == Gstr1FileFormat::portalJson;
    QCoro::Task<> run = runFileExport(
        screen,
        [&exports, json, filing]() { return json ? exports.exportGstr1Json(filing) : exports.exportGstr1Workbook(filing); },
        QStringLiteral("GSTR-1"),
        json ? QStringLiteral("GSTR-1 JSON exported successfully.") : QStringLiteral("GSTR-1 workbook exported successfully."),
        share);
    co_await std::move(run);
}

}  // namespace morvane
