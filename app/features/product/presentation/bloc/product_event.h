// What screens ask of the product list: load, add, change, remove.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

#include "features/product/domain/product.h"

namespace morvane {

struct LoadProducts {
    bool silent = false;  // a silent load never shows the loading state

    friend bool operator==(const LoadProducts&, const LoadProducts&) = default;
};

// The batch, expiry and manufacture date belong to the new product's opening stock.
struct AddProduct {
    Product product;
    QString batchNo{};
    std::optional<QDateTime> expiry{};
    std::optional<QDateTime> manufactured{};
    bool silent = false;  // no message and no reload: the sender reloads once after a batch of adds

    // The opening stock's details do not make two adds different.
    friend bool operator==(const AddProduct& a, const AddProduct& b) {
        return a.product == b.product && a.silent == b.silent;
    }
};

struct UpdateProduct {
    Product product;

    friend bool operator==(const UpdateProduct&, const UpdateProduct&) = default;
};

struct DeleteProduct {
    QString productId;

    friend bool operator==(const DeleteProduct&, const DeleteProduct&) = default;
};

using ProductEvent = std::variant<LoadProducts, AddProduct, UpdateProduct, DeleteProduct>;

}  // namespace morvane
