// Working records of a report kept in the order their keys first arrive.
#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace morvane::reports {

template <class Record>
class KeyedTotals {
public:
    // The record of `key`, made from `fresh` on its first arrival.
    Record& at(const QString& key, const Record& fresh = Record{}) {
        const auto found = m_index.constFind(key);
        if (found != m_index.cend()) return m_records[*found];
        m_index.insert(key, m_records.size());
        m_records.push_back(fresh);
        return m_records.back();
    }
    std::vector<Record>& records() { return m_records; }

private:
    QHash<QString, std::size_t> m_index;
    std::vector<Record> m_records;  // in first-arrival order
};

}  // namespace morvane::reports
