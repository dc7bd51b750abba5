// The shop record as screens see it: results or failures, never exceptions.
#pragma once

#include <expected>

#include "core/error/failure.h"
#include "features/shop/domain/shop.h"

namespace morvane {

class ShopRepository {
public:
    virtual ~ShopRepository() = default;

    // The empty shop (invoice prefix "INV") until the first save.
    virtual std::expected<Shop, Failure> getShop() = 0;
    virtual std::expected<void, Failure> updateShop(const Shop& shop) = 0;
};

}  // namespace morvane
