// What the shop screens show: nothing yet, loading, the shop, or why it could not be read or saved.
#pragma once

#include <QString>

#include <variant>

#include "features/shop/domain/shop.h"

namespace morvane {

struct ShopInitial {
    friend bool operator==(const ShopInitial&, const ShopInitial&) = default;
};
struct ShopLoading {
    friend bool operator==(const ShopLoading&, const ShopLoading&) = default;
};
struct ShopLoaded {
    Shop shop;
    friend bool operator==(const ShopLoaded&, const ShopLoaded&) = default;
};
struct ShopError {
    QString message;
    friend bool operator==(const ShopError&, const ShopError&) = default;
};

using ShopState = std::variant<ShopInitial, ShopLoading, ShopLoaded, ShopError>;

}  // namespace morvane
