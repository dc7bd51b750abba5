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

struct ReportResult {
    ReportType type = ReportType::sales;
    QStringList columns{};
    QList<QStringList> rows{};
    ReportSummary summary{};

    bool operator==(const ReportResult&) const = default;
};

}  // namespace morvane
