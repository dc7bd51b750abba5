// Synced documents by id while a pull is merged into the stored list.
#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

#include "stowbox/binary/value.h"

namespace morvane {

// Keeps the list's first order: a replaced document keeps its place, a removed one that comes
// back goes to the end.
class DocumentIndex final {
public:
    void put(const QString& id, stowbox::Value doc) {
        if (const auto found = m_positions.constFind(id); found != m_positions.cend()) {
            m_docs[*found] = std::move(doc);
            return;
        }
        m_positions.insert(id, m_docs.size());
        m_docs.emplace_back(std::move(doc));
    }
    void remove(const QString& id) {
        if (const auto found = m_positions.constFind(id); found != m_positions.cend()) {
            m_docs[*found].reset();
            m_positions.erase(found);
        }
    }
    stowbox::ValueList list() const {
        stowbox::ValueList docs;
        for (const std::optional<stowbox::Value>& doc : m_docs)
            if (doc) docs.push_back(*doc);
        return docs;
    }

private:
    std::vector<std::optional<stowbox::Value>> m_docs;  // a removed document leaves an empty slot
    QHash<QString, std::size_t> m_positions;
};

}  // namespace morvane
