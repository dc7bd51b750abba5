// A real engine over a fresh temporary folder with the boxes "settings" and "sync_queue" and the
// change stamps over them, on a clock that stands still: what a test of a store that stamps its
// writes for sync stands on.
#pragma once

#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "features/restaurant/data/restaurant_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane::test {

struct SyncedStowbox {
    // An empty `folder`: a temporary one, removed with the engine.
    explicit SyncedStowbox(const QString& folder = {}) : stowbox(folder) {}

    FakeClock clock;
    TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    stowbox::Box<stowbox::Value> queueBox = stowbox.box("sync_queue");
    SyncQueue queue{queueBox, clock};
    SyncMeta meta{settings, stowbox.lazyBox("bill_stamps"), stowbox.lazyBox("stock_stamps"), queue, clock};

    RestaurantBoxes restaurantBoxes() {
        return {settings, stowbox.box(FloorSessionBox::kBoxName), stowbox.lazyBox(EndedSessionDays::kBoxName)};
    }
};

}  // namespace morvane::test
