// The stored form of the catalogue item, one record per product in the box "products".
#pragma once

#include "features/product/domain/product.h"
#include "stowbox/registry/record.h"

namespace morvane {

// A plain record, not a stored object: it knows no box or key of its own. It is a Product and is
// handed out as one.
struct ProductModel final : Product, stowbox::Record {
    ProductModel() = default;
    static ProductModel fromEntity(const Product& product);
    Product toEntity() const { return *this; }

    bool equals(const stowbox::Record& other) const override;

private:
    explicit ProductModel(const Product& product) : Product(product) {}
};

}  // namespace morvane
