// What a pulled list of records collects before it writes: the records it takes, the ones it
// deletes and the stamps of both, written in one batch each once the whole list was read.
#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/sync/sync_meta.h"
#include "stowbox/box/box.h"

namespace morvane {

template <class Model>
class PulledBatch final {
public:
    explicit PulledBatch(QString entity) : m_entity(std::move(entity)) {}

    // The last record of an id in the list wins, a deletion as much as a record.
    void take(const QString& id, Model record, std::int64_t stamp) {
        m_records.insert_or_assign(id, std::optional<Model>(std::move(record)));
        m_stamps[id] = stamp;
    }
    void remove(const QString& id, std::int64_t stamp) {
        m_records.insert_or_assign(id, std::optional<Model>());
        m_stamps[id] = stamp;
    }
    bool empty() const { return m_records.empty(); }

    // The records in one write, the deletions in another, then the stamps; not queued.
    void write(stowbox::Box<Model> box, SyncMeta& meta) {
        if (m_records.empty()) return;
        typename stowbox::Box<Model>::Entries kept;
        std::vector<stowbox::Key> deleted;
        for (auto& [id, record] : m_records) {
            stowbox::Key key(id.toStdString());
            if (record)
                kept.emplace_back(std::move(key), std::make_shared<Model>(std::move(*record)));
            else if (box.containsKey(key))
                deleted.push_back(std::move(key));
        }
        if (!kept.empty()) box.putAll(std::move(kept));
        if (!deleted.empty()) box.deleteAll(deleted);
        meta.putStamps(m_entity, {m_stamps.begin(), m_stamps.end()});
    }

private:
    QString m_entity;
    std::map<QString, std::optional<Model>> m_records;  // none: deleted
    std::map<QString, std::int64_t> m_stamps;
};

// Refuses an id whose stamp key the settings box cannot hold: every write of it would fail.
void requireStampKey(const QString& entity, const QString& id);

// The log line of a pulled record dropped for what it held.
void logDroppedRecord(const QString& entity, const QString& id, const std::exception& error);

}  // namespace morvane
