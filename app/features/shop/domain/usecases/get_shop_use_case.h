// Reads the shop record for the screens.
#pragma once

#include "features/shop/domain/shop_repository.h"

namespace morvane {

class GetShopUseCase final {
public:
    explicit GetShopUseCase(ShopRepository& repository) : m_repository(repository) {}
    std::expected<Shop, Failure> call() { return m_repository.getShop(); }

private:
    ShopRepository& m_repository;
};

}  // namespace morvane
