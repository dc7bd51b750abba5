// What a pulled list of records collects before it writes: the records it takes, the ones it
// deletes and the stamps of both, written in one batch each once the whole list was read.
#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/sync/change_stamp.h"
#include "core/sync/sync_json.h"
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

    // The records in one write, the deletions in another, then the stamps; not queued. `Target`:
    // a box of Model, or the bills with their index.
    template <class Target>
    void write(Target box, SyncMeta& meta) {
        if (m_records.empty()) return;
        typename Target::Entries kept;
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

// The log line of a pulled record dropped for what it held.
void logDroppedRecord(const QString& entity, const QString& id, const std::exception& error);
// The log line of a pulled document or section dropped for what it held.
void logDroppedDocument(const char* what, const std::exception& error);

// A document that cannot be read is dropped alone: it would otherwise fail this pull and, coming
// again with the next, every later one.
template <class Apply>
void dropUnreadable(const char* what, Apply apply) {
    try {
        apply();
    } catch (const std::invalid_argument& error) {
        logDroppedDocument(what, error);
    } catch (const nlohmann::json::exception& error) {
        logDroppedDocument(what, error);
    }
}

// Calls `apply(id, record, incomingStamp)` for each map of `list` that has an id, in order. A record
// holding a value of the wrong kind (SyncTypeError, or any std::invalid_argument of `apply`), or
// with an id too long for its stamp key, is dropped alone and logged. The stamp is the one this
// device orders by (trustedPeerStamp against `receiverNowMs`): a copy or a deletion stamped by a
// clock years ahead would otherwise outrank every later copy of the record.
template <class Apply>
void forEachPulled(const SyncJson& list, const QString& entity, const char* stampFallbackKey,
                   std::int64_t receiverNowMs, Apply apply) {
    for (const SyncJson& element : list) {
        if (!element.is_object()) continue;
        const QString id = pulledId(element);
        if (id.isEmpty()) continue;
        try {
            if (!SyncMeta::stampKeyFits(entity, id)) throw std::invalid_argument("the id is too long to be kept");
            apply(id, element, trustedPeerStamp(incomingStamp(element, stampFallbackKey), receiverNowMs));
        } catch (const std::invalid_argument& error) {
            logDroppedRecord(entity, id, error);
        }
    }
}

}  // namespace morvane
