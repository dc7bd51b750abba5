// Readable text of report rows and summaries, so that a failed comparison shows the cells that
// differ one row to a line.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>

namespace morvane::test {

using ReportSummaryEntries = QList<std::pair<QString, QString>>;

inline std::string shown(const QList<QStringList>& rows) {
    QStringList lines;
    for (const QStringList& row : rows) lines.append(row.join(QStringLiteral(" | ")));
    return lines.join(QLatin1Char('\n')).toStdString();
}

inline std::string shown(const ReportSummaryEntries& summary) {
    QStringList lines;
    for (const auto& [key, value] : summary) lines.append(key + QStringLiteral(" = ") + value);
    return lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace morvane::test
