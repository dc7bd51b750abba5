// Lists of synced documents kept as maps under one key of the box "settings": reading them, and
// indexing them by id while a pull is merged in.
#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// The maps stored under `key`; anything else there, or in the list, is left out.
inline stowbox::ValueList storedDocumentList(const stowbox::Box<stowbox::Value>& settings, const char* key) {
    const std::optional<stowbox::Value> stored = settings.get(key);
    const stowbox::ValueList* list = stored ? stored->tryAs<stowbox::ValueList>() : nullptr;
    stowbox::ValueList docs;
    if (!list) return docs;
    for (const stowbox::Value& item : *list)
        if (item.is<stowbox::ValueMap>()) docs.push_back(item);
    return docs;
}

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
