/*
 * Gathers a finished report, its filters and the time of export into plain values for the export,
 * and makes the file's dated name.
 */
#include "features/order/data/reports/report_export_args.h"

#include <QLocale>

#include "features/order/domain/reports/report_titles.h"

namespace morvane {

ReportExportBuildArgs ReportExportBuildArgs::of(const ReportFilters& filters, const ReportResult& result,
                                                const QString& shopName, const QDateTime& now) {
    // The C locale keeps month names and AM/PM in English. `fontFamilies` is not set here and
    // stays empty.
    return {.title = reportTitle(result.type),
            .fileBase = reportFileBase(result.type),
            .shopName = shopName,
            .generatedAt = QLocale::c().toString(now.toLocalTime(), QStringLiteral("dd MMM yyyy, hh:mm AP")),
            .filterLines = filters.describe(now),
            .summary = result.summary.entries(),
            .columns = result.columns,
            .rows = result.rows};
}

// The date is local: 20:00 UTC on 14 December is already 2026-12-15 at UTC+05:30.
QString reportExportFileBaseName(ReportType type, const QDateTime& now) {
    return reportFileBase(type) + QLatin1Char('_') + now.toLocalTime().date().toString(Qt::ISODate);
}

}  // namespace morvane
