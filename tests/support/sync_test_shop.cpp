/*
 * Wires the sync stores and the server exchange over a temporary shop database. The constructor
 * builds a chain in which the queue, the change stamps and the settings feed the stores, and the
 * stores feed the exchange, whose callbacks only count. The product helpers work directly on the
 * product box, beside the exchange, so a test can set up a record before a run and look at it
 * after.
 */
#include "tests/support/sync_test_shop.h"

#include <utility>

#include "core/data/stowbox_database.h"
#include "features/product/data/product_model.h"

namespace morvane::test {

SyncTestShop::SyncTestShop(std::shared_ptr<stowbox::FileSystem> disk)
    : database({}, std::move(disk)),
      queue(StowboxDatabase::syncQueueBox(), clock),
      meta(StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
           StowboxDatabase::stockStampsBox(), queue, clock),
      restaurantMode(StowboxDatabase::settingsBox()),
      businessProfile(StowboxDatabase::settingsBox(), restaurantMode, clock),
      syncStores(meta, queue, businessProfile, clock),
      exchange(stores(), {.scheduleSync = [this] { ++scheduledSyncs; },
                          .notifySynced = [this] { ++syncNotices; },
                          .pushLiveOrders = [this] { ++livePushes; },
                          .lostEdits = {}}) {
    server.becomeBackOffice();
    TempShopDatabase::signIn(TempShopDatabase::owner());
}

void SyncTestShop::storeProduct(const Product& product, std::optional<std::int64_t> stampMs) {
    StowboxDatabase::productBox().put(stowbox::Key(product.id.toStdString()),
                                      std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
    // The optional is tested for presence, not value, so a stamp of 0 is still written. Without
    // one, a stamp the product got earlier stays as it was.
    if (stampMs) meta.touchProduct(product.id, {.atMs = *stampMs});
}

std::optional<Product> SyncTestShop::product(const QString& id) const {
    const std::shared_ptr<ProductModel> stored = StowboxDatabase::productBox().get(stowbox::Key(id.toStdString()));
    // An absent product is an ordinary answer here, so a test can check that a pull removed or
    // never stored it.
    if (!stored) return std::nullopt;
    return stored->toEntity();
}

}  // namespace morvane::test
