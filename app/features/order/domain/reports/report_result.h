// What a report gives back: text columns, text rows and an ordered summary, all formatted.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

#include "features/order/domain/reports/report_type.h"

namespace morvane {

// Summary figures in the order they are shown and exported; setting a key that is already there
// replaces its value in its place.
class ReportSummary {
public:
    void set(const QString& key, const QString& value);
    // A listed name (a sale person, a payment mode) never takes the place of one of the report's
    // own figures: when the key is taken it becomes `name (kind)`, "Sales (person)".
    void setListed(const QString& name, const QString& kind, const QString& value);
    bool contains(const QString& key) const;
    // The value of `key`, or an empty text when there is none.
    QString value(const QString& key) const;
    const QList<std::pair<QString, QString>>& entries() const { return m_entries; }

    bool operator==(const ReportSummary&) const = default;

private:
    QList<std::pair<QString, QString>> m_entries;
};

// A further table of a report, shown on a tab of its own beside the report's own rows.
struct ReportPart {
    QString name{};
    QStringList columns{};
    QList<QStringList> rows{};
    ReportSummary summary{};

    bool operator==(const ReportPart&) const = default;
};

struct ReportResult {
    ReportType type = ReportType::sales;
    QStringList columns{};
    QList<QStringList> rows{};
    ReportSummary summary{};
    // A report of several tables (GSTR-1's) names its own rows' tab and lists the others; most
    // reports have none.
    QString firstPartName{};
    QList<ReportPart> parts{};

    // The result as tab `index` shows it: 0 is the report's own rows, 1 on its first further
    // table, without the list of tables; an index past them gives the report's own.
    ReportResult partAt(qsizetype index) const;

    bool operator==(const ReportResult&) const = default;
};

}  // namespace morvane
