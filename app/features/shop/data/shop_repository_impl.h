// The shop record under "shop_details" in the box "shop"; every save is stamped for sync and asks
// for a sync run.
#pragma once

#include <functional>

#include "features/shop/data/shop_model.h"
#include "features/shop/domain/shop_repository.h"
#include "stowbox/box/box.h"

namespace morvane {

class SyncMeta;

// An error of the box or the stamps becomes a CacheFailure with the error's text; nothing is
// rolled back: a failure while stamping leaves the new record stored.
class ShopRepositoryImpl final : public ShopRepository {
public:
    // The sync service's request for a run; returns at once and never fails.
    using ScheduleSync = std::function<void()>;

    // `syncMeta` outlives the repository.
    ShopRepositoryImpl(stowbox::Box<ShopModel> shops, SyncMeta& syncMeta, ScheduleSync scheduleSync);

    std::expected<Shop, Failure> getShop() override;
    std::expected<void, Failure> updateShop(const Shop& shop) override;

    static constexpr const char* kShopKey = "shop_details";

private:
    stowbox::Box<ShopModel> m_shops;
    SyncMeta& m_syncMeta;
    ScheduleSync m_scheduleSync;
};

}  // namespace morvane
