// The server's change events of a pull regrouped into the sections of a snapshot pull, so that
// one merge applies both forms.
#pragma once

#include <QString>

#include <string>
#include <utility>
#include <vector>

#include "core/sync/sync_json.h"

namespace morvane {

struct GroupedEvents {
    // Every record list key present (empty when no event filled it); "shop" and "restaurant"
    // hold the last payload of their events, when there was one.
    SyncJson pull;
    // The "stock_apply" events of products, as (id, payload): the server's own stock bookings,
    // which change nothing here.
    std::vector<std::pair<QString, SyncJson>> stockApplies;
};

// Events that are not objects, and events of types no section takes, are left out. A payload
// given as JSON text is decoded; one that is no object becomes an empty object; a payload without
// an id takes the event's. An event whose operation is "delete" (in any letter case) is marked
// deleted for every kind of record, so the merge deletes it instead of storing an empty record.
// Where two types fill one list ("stock_movement", else "stock"), the second counts only when
// the reply has no event of the first.
GroupedEvents groupEvents(const SyncJson& events);

// The list of a push or a pull that carries records of `type` (by either of its names), or the
// section of that name ("shop", "business_profile", "restaurant"); none for any other.
const char* syncListKeyOf(const std::string& type);

}  // namespace morvane
