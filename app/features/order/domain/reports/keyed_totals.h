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
    // The same for a line of a catalogue product, remembered by the product: a year of lines is
    // then one text key per product, not one per line.
    Record& at(const void* product, const QString& key, const Record& fresh = Record{}) {
        if (!product) return at(key, fresh);
        const auto found = m_byProduct.constFind(product);
        if (found != m_byProduct.cend()) return m_records[*found];
        Record& record = at(key, fresh);
        m_byProduct.insert(product, m_index.value(key));
        return record;
    }
    std::vector<Record>& records() { return m_records; }

private:
    QHash<const void*, std::size_t> m_byProduct;
    QHash<QString, std::size_t> m_index;
    std::vector<Record> m_records;  // in first-arrival order
};

}  // namespace morvane::reports
