// Saves the shop record from the shop details screen.
#pragma once

#include "features/shop/domain/shop_repository.h"

namespace morvane {

class UpdateShopUseCase final {
public:
    explicit UpdateShopUseCase(ShopRepository& repository) : m_repository(repository) {}
    std::expected<void, Failure> call(const Shop& shop) { return m_repository.updateShop(shop); }

private:
    ShopRepository& m_repository;
};

}  // namespace morvane
