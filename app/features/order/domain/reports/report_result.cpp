// The ordered summary of a report.
#include "features/order/domain/reports/report_result.h"

namespace morvane {

// Looks entries up by walking the list in order, so a summary keeps its display order without an
// index, and cuts one tab's table out of a result.
void ReportSummary::set(const QString& key, const QString& value) {
    for (auto& [present, old] : m_entries) {
        if (present == key) {
            old = value;
            return;
        }
    }
    m_entries.append({key, value});
}

// Set the report's own figures first: the check sees the keys already present, so a figure set
// later would overwrite a listed name equal to it.
void ReportSummary::setListed(const QString& name, const QString& kind, const QString& value) {
    set(contains(name) ? QStringLiteral("%1 (%2)").arg(name, kind) : name, value);
}

bool ReportSummary::contains(const QString& key) const {
    for (const auto& entry : m_entries)
        if (entry.first == key) return true;
    return false;
}

QString ReportSummary::value(const QString& key) const {
    for (const auto& [present, value] : m_entries)
        if (present == key) return value;
    return {};
}

ReportResult ReportResult::partAt(qsizetype index) const {
    // Index 0 or one out of range returns the whole result, parts included; with two parts, index
    // 2 reads parts[1].
    if (index < 1 || index > parts.size()) return *this;
    const ReportPart& part = parts[index - 1];
    return {.type = type, .columns = part.columns, .rows = part.rows, .summary = part.summary,
            .firstPartName = firstPartName, .parts = {}};
}

}  // namespace morvane
