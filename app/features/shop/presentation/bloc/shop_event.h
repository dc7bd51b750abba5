// What screens ask of the shop state holder.
#pragma once

#include <variant>

#include "features/shop/domain/shop.h"

namespace morvane {

struct LoadShopEvent {
    // A silent reload never shows the loading state.
    bool silent = false;
    friend bool operator==(const LoadShopEvent&, const LoadShopEvent&) = default;
};

struct UpdateShopEvent {
    Shop shop;
    friend bool operator==(const UpdateShopEvent&, const UpdateShopEvent&) = default;
};

using ShopEvent = std::variant<LoadShopEvent, UpdateShopEvent>;

}  // namespace morvane
