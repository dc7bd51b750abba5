// The push objects of the records that travel as they are stored: stock movements, parties,
// purchases, expenses and stock lots. Each list holds the records changed on this device after
// `since` (every record when `since` is below 1), in the box's key order, each object ending in
// its stamp "updated_at_ms".
#pragma once

#include <cstdint>

#include "core/sync/sync_json.h"

namespace morvane {

class SyncMeta;

// A record deleted on this device goes out as a tombstone {"id", "is_deleted": true,
// "updated_at_ms"}, so other counters drop it too. Reads only; never throws for odd stored values.
class PushRecords final {
public:
    explicit PushRecords(const SyncMeta& meta) : m_meta(meta) {}

    // The movements stamped after `since` and not after `until`, a push's cut: those made later
    // are not read.
    SyncJson stockMovements(std::int64_t since, std::int64_t until) const;
    SyncJson customers(std::int64_t since) const;
    SyncJson customerPayments(std::int64_t since) const;
    SyncJson expenses(std::int64_t since) const;
    SyncJson suppliers(std::int64_t since) const;
    SyncJson purchases(std::int64_t since) const;
    SyncJson supplierPayments(std::int64_t since) const;
    SyncJson stockLots(std::int64_t since) const;

private:
    const SyncMeta& m_meta;
};

}  // namespace morvane
