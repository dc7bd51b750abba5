// The app's database in a temporary folder with its change stamps and outgoing queue, on a clock
// that stands still: what a test of records that the sync pushes and pulls stands on.
#pragma once

#include "core/data/stowbox_database.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_shop_database.h"

namespace morvane::test {

struct SyncedShopDatabase {
    TempShopDatabase database;  // first: the boxes below live in it
    FakeClock clock;
    SyncQueue queue{StowboxDatabase::syncQueueBox(), clock};
    SyncMeta meta{StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
                  StowboxDatabase::stockStampsBox(), queue, clock};
};

}  // namespace morvane::test
