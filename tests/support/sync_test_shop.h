// The sync engine's exchange over the app's database in a temporary folder, talking to a scripted
// back office on 127.0.0.1: what a test of the push, the pull and their pictures stands on. The
// owner is signed in with the token "token-1", and the clock stands still until moved.
#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "core/business/business_profile_settings.h"
#include "core/sync/server_sync_exchange.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/sync/sync_store_set.h"
#include "features/product/domain/product.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_clock.h"
#include "tests/support/picture_files.h"
#include "tests/support/temp_shop_database.h"

namespace morvane::test {

class SyncTestShop {
public:
    // `disk`: the database's file system, when not the machine's own.
    explicit SyncTestShop(std::shared_ptr<stowbox::FileSystem> disk = nullptr);
    SyncTestShop(const SyncTestShop&) = delete;
    SyncTestShop& operator=(const SyncTestShop&) = delete;

    SyncStores stores() { return syncStores.stores(); }

    // A product stored under its id, stamped at `stampMs` when given (never stamped otherwise).
    void storeProduct(const Product& product, std::optional<std::int64_t> stampMs = std::nullopt);
    std::optional<Product> product(const QString& id) const;

    TempShopDatabase database;  // first: everything below stands on it
    TempPictureFolders pictures;
    FakeClock clock;
    SyncQueue queue;
    SyncMeta meta;
    RestaurantModeSettings restaurantMode;
    BusinessProfileSettings businessProfile;
    SyncStoreSet syncStores;
    FakeBackOffice server;
    int scheduledSyncs = 0;
    int syncNotices = 0;
    int livePushes = 0;
    ServerSyncExchange exchange;
};

}  // namespace morvane::test
