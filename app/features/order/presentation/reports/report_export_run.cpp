#include "features/order/presentation/reports/report_export_run.h"

#include <exception>

#include "core/widgets/app_toast.h"
#include "features/order/data/reports/report_export_service.h"
#include "features/order/domain/reports/report_titles.h"

namespace morvane {

QCoro::Task<> runReportExport(QPointer<QWidget> screen, ReportExportService& exports, ReportExportFormat format,
                              ReportFilters filters, std::optional<ReportResult> result, QString shopName,
                              ReportFileShare share) {
    if (!result) co_return;
    const bool pdf = format == ReportExportFormat::pdf;
    QString failure;
    try {
        QString file;
        if (pdf)
            file = co_await exports.exportPdf(filters, *result, shopName);
        else
            file = co_await exports.exportExcel(filters, *result, shopName);
        co_await share(file, reportTitle(result->type));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
        if (failure.isEmpty()) failure = QStringLiteral("The file could not be made.");
    }
    if (!screen) co_return;
    if (failure.isEmpty())
        AppToast::success(screen, pdf ? QStringLiteral("PDF exported successfully.") : QStringLiteral("Excel exported successfully."),
                          QStringLiteral("Export complete"));
    else
        AppToast::error(screen, failure, QStringLiteral("Export failed"));
}

}  // namespace morvane
