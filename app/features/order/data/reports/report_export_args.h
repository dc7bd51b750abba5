// Everything a report's export file is made from, as plain copies: the worker that lays out the
// workbook or the document gets only this and touches nothing of the screen.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

#include "features/order/domain/reports/report_filters.h"
#include "features/order/domain/reports/report_result.h"

namespace morvane {

struct ReportExportBuildArgs {
    QString title{};        // "Sales Report"
    QString fileBase{};     // "Sales_Report", without date or extension
    QString shopName{};     // may be empty: then no shop line
    QString generatedAt{};  // "14 Dec 2026, 07:05 PM"
    QStringList filterLines{};
    QList<std::pair<QString, QString>> summary{};  // in the report's order
    QStringList columns{};
    QList<QStringList> rows{};  // the whole report in its own order, whatever the table shows
    QStringList fontFamilies{};  // for the document; empty: the writer's own font

    // The report as exported at `now`: its title and file base, the filters' header lines, and
    // the summary, columns and rows as they are.
    static ReportExportBuildArgs of(const ReportFilters& filters, const ReportResult& result, const QString& shopName,
                                    const QDateTime& now);
};

// The file name without extension: the file base and the local date, "Sales_Report_2026-12-14".
QString reportExportFileBaseName(ReportType type, const QDateTime& now);

}  // namespace morvane
