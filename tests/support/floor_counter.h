// One counter's restaurant floor over an engine of its own on a clock that stands still, for
// tests of floors that counters send each other.
#pragma once

#include "features/restaurant/data/restaurant_store.h"
#include "tests/support/synced_stowbox.h"

namespace morvane::test {

struct FloorCounter {
    SyncedStowbox db;
    RestaurantStore store{db.restaurantBoxes(), db.meta, db.clock, {}};

    std::int64_t stamp(const char* part) const { return db.meta.updatedAt("restaurant", part); }
};

}  // namespace morvane::test
