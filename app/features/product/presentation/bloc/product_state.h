// What the product list shows: the catalogue as the screens see it, the outcome of the last step,
// and a message to show once.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "features/product/domain/product.h"

namespace morvane {

enum class ProductStatus { initial, loading, loaded, success, error };

struct ProductState {
    ProductStatus status = ProductStatus::initial;
    std::vector<Product> products{};
    std::optional<QString> message{};  // user-facing; shown once

    // A new state with `status`: the list is kept unless given, the message is dropped unless given.
    ProductState copyWith(ProductStatus next, std::optional<std::vector<Product>> list = std::nullopt,
                          std::optional<QString> text = std::nullopt) const {
        return {next, list ? std::move(*list) : products, std::move(text)};
    }

    friend bool operator==(const ProductState&, const ProductState&) = default;
};

}  // namespace morvane
