// The tombstones a push sends for records deleted on this device: {"id", "is_deleted": true,
// "updated_at_ms"} for each deletion marked after `sinceMs` (every one when it is below 1) whose
// id is not stored again since, with the "base_version" it was deleted on when the server gave
// the record one: a deletion of the server's newest copy is no conflict. A deletion the server
// sent is the server's already and never goes back, not even with a full push.
#pragma once

#include <QString>

#include <cstdint>

#include "core/sync/sync_json.h"
#include "core/sync/sync_meta.h"
#include "stowbox/box/box.h"

namespace morvane {

// `Target`: anything that answers containsKey, a box or the bills.
template <class Target>
void appendTombstones(SyncJson& list, const SyncMeta& meta, const QString& entity, std::int64_t sinceMs,
                      const Target& box) {
    for (const auto& [id, deletedAtMs] : meta.deletedRecords(entity)) {
        if ((sinceMs > 0 && deletedAtMs <= sinceMs) || !meta.stampToPush(entity, id, sinceMs, deletedAtMs)) continue;
        if (box.containsKey(stowbox::Key(id.toStdString()))) continue;
        SyncJson tombstone{{"id", id.toStdString()}, {"is_deleted", true}, {"updated_at_ms", deletedAtMs}};
        if (const std::int64_t version = meta.docVersion(entity, id); version > 0) tombstone["base_version"] = version;
        list.push_back(std::move(tombstone));
    }
}

}  // namespace morvane
