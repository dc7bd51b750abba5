// Stores a changed product.
#pragma once

#include "features/product/domain/product_repository.h"

namespace morvane {

class UpdateProductUseCase final {
public:
    explicit UpdateProductUseCase(ProductRepository& repository) : m_repository(repository) {}
    // Success carries no value, and a scan code held by another product comes back as the
    // repository's own failure, unchanged.
    std::expected<void, Failure> call(const Product& product) { return m_repository.updateProduct(product); }

private:
    ProductRepository& m_repository;
};

}  // namespace morvane
