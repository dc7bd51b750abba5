/*
 * Keeps the one shop record under a fixed key. A save stores the record, stamps it and, once both
 * went through, asks for a sync.
 */
#include "features/shop/data/shop_repository_impl.h"

#include <memory>

#include "core/error/store_guard.h"
#include "core/sync/sync_meta.h"

namespace morvane {

ShopRepositoryImpl::ShopRepositoryImpl(stowbox::Box<ShopModel> shops, SyncMeta& syncMeta, ScheduleSync scheduleSync)
    : m_shops(std::move(shops)), m_syncMeta(syncMeta), m_scheduleSync(std::move(scheduleSync)) {}

std::expected<Shop, Failure> ShopRepositoryImpl::getShop() {
    return guardStoreCall([this]() -> Shop {
        // No record yet is not a failure: the caller gets a default Shop, empty but for the prefix
        // "INV".
        const auto stored = m_shops.get(stowbox::Key(std::string(kShopKey)));
        return stored ? Shop(*stored) : Shop{};
    });
}

std::expected<void, Failure> ShopRepositoryImpl::updateShop(const Shop& shop) {
    auto stored = guardStoreCall([&] {
        m_shops.put(stowbox::Key(std::string(kShopKey)), std::make_shared<ShopModel>(ShopModel::fromEntity(shop)));
        m_syncMeta.touchShop();
    });
    if (stored) m_scheduleSync();
    return stored;
}

}  // namespace morvane
