/*
 * Writes the report on show, or a month's GSTR-1 filing, to a file and hands back its path. Each
 * export coroutine first works out the path, which also makes the folder, then awaits a start
 * function that copies its input into a worker. The worker builds the content and writes it, and
 * its exception comes out of the co_await, so a path is returned only for a finished file. Clock,
 * folder and font lookups happen before the worker starts.
 */
#include "features/order/data/reports/report_export_service.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

#include "core/printer/escpos/receipt_fonts.h"
#include "core/utils/clock.h"
#include "core/utils/private_folder.h"
#include "core/utils/worker_thread.h"
#include "features/order/data/reports/report_export_args.h"
#include "features/order/data/reports/report_pdf_document.h"
#include "features/order/data/reports/gstr1_workbook.h"
#include "features/order/data/reports/report_workbook.h"

namespace morvane {

namespace {

// Started outside the coroutines: the workers take their copies here, in plain functions.
QFuture<void> startWorkbook(const ReportExportBuildArgs& args, const QString& path) {
    return runOnWorker([args, path] { writeReportWorkbook(args, path); });
}

// The document is written by its worker too: a large one is megabytes to put on disk.
QFuture<void> startDocument(const ReportExportBuildArgs& args, const QString& path) {
    return runOnWorker([args, path] {
        const QByteArray bytes = buildReportPdfBytes(args);
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and renames it at commit, so a failed open, short
        // write or failed commit leaves an earlier export of the same name as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error(("Could not write " + path).toStdString());
    });
}

QFuture<void> startGstr1Json(const Gstr1Filing& filing, const QString& path) {
    return runOnWorker([filing, path] {
        const std::expected<nlohmann::ordered_json, QString> file = gstr1PortalJson(filing);
        // The error text becomes the exception's message before an output file is opened, so a
        // refused return leaves nothing on disk.
        if (!file) throw std::runtime_error(file.error().toStdString());
        const QByteArray bytes = QByteArray::fromStdString(file->dump());
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw std::runtime_error(("Could not write " + path).toStdString());
    });
}

QFuture<void> startGstr1Workbook(const Gstr1Filing& filing, const QString& path) {
    return runOnWorker([filing, path] {
        // The same checks as the JSON file: a workbook the tool turns away is no use either.
        if (const auto file = gstr1PortalJson(filing); !file) throw std::runtime_error(file.error().toStdString());
        // Reached only when the check above gave a value; the JSON itself is dropped, and the
        // sheets are built from the return inside the filing.
        writeWorkbook(gstr1WorkbookSheets(filing.ret), path);
    });
}

}  // namespace

ReportExportService::ReportExportService(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

QString ReportExportService::fileBaseName(const ReportResult& result) const {
    // fromMSecsSinceEpoch gives local time, so the name carries the local calendar day, not the
    // UTC one.
    return reportExportFileBaseName(result.type, QDateTime::fromMSecsSinceEpoch(m_deps.clock.nowMs()));
}

QString ReportExportService::pathFor(const ReportResult& result, const char* extension) const {
    // Asked for at every export, so a folder removed while the program runs is made again; a
    // failure here stops the export before a worker starts.
    makePrivateFolder(m_deps.folder);
    return QDir(m_deps.folder).filePath(fileBaseName(result) + QLatin1String(extension));
}

QString ReportExportService::gstr1PathFor(const Gstr1Filing& filing, const char* extension) const {
    makePrivateFolder(m_deps.folder);
    // The name follows the filing's month, not the clock: year 2026 and month 5, padded to two
    // digits, give GSTR_1_2026-05, so an export on a later day replaces the same file.
    return QDir(m_deps.folder)
        .filePath(QStringLiteral("GSTR_1_%1-%2").arg(filing.year).arg(filing.month, 2, 10, QLatin1Char('0')) +
                  QLatin1String(extension));
}

// The filing is taken by value because the coroutine can outlive the caller's object while it is
// suspended; a reference parameter could dangle by then.
QCoro::Task<QString> ReportExportService::exportGstr1Json(Gstr1Filing filing) {
    const QString path = gstr1PathFor(filing, ".json");
    co_await startGstr1Json(filing, path);
    co_return path;
}

QCoro::Task<QString> ReportExportService::exportGstr1Workbook(Gstr1Filing filing) {
    const QString path = gstr1PathFor(filing, ".xlsx");
    co_await startGstr1Workbook(filing, path);
    co_return path;
}

QCoro::Task<QString> ReportExportService::exportExcel(ReportFilters filters, ReportResult result, QString shopName) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_deps.clock.nowMs());
    const QString path = pathFor(result, ".xlsx");
    co_await startWorkbook(ReportExportBuildArgs::of(filters, result, shopName, now), path);
    co_return path;
}

QCoro::Task<QString> ReportExportService::exportPdf(ReportFilters filters, ReportResult result, QString shopName) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_deps.clock.nowMs());
    const QString path = pathFor(result, ".pdf");
    ReportExportBuildArgs args = ReportExportBuildArgs::of(filters, result, shopName, now);
    // Must be set before startDocument, which copies args into the worker; families set afterwards
    // would not reach the document.
    args.fontFamilies = ReceiptFonts::families();  // added to the application here, on the screen thread
    co_await startDocument(args, path);
    co_return path;
}

}  // namespace morvane
