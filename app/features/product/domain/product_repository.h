// The catalogue as screens and services see it: results or failures, never exceptions.
#pragma once

#include <QString>

#include <expected>
#include <vector>

#include "core/error/failure.h"
#include "features/product/domain/product.h"

namespace morvane {

class ProductRepository {
public:
    virtual ~ProductRepository() = default;

    // Every stored product, in the box's key order.
    virtual std::expected<std::vector<Product>, Failure> getProducts() = 0;
    // The first active product, in key order, that carries the code (trimmed, any letter case)
    // as its barcode, an extra barcode or its SKU; "Product not found" otherwise.
    virtual std::expected<Product, Failure> getProductByBarcode(const QString& code) = 0;
    // Both refuse a scan code that any other product, active or not, already carries.
    virtual std::expected<void, Failure> addProduct(const Product& product) = 0;
    virtual std::expected<void, Failure> updateProduct(const Product& product) = 0;
    virtual std::expected<void, Failure> deleteProduct(const QString& id) = 0;
};

}  // namespace morvane
