// Stores a new product.
#pragma once

#include "features/product/domain/product_repository.h"

namespace morvane {

class AddProductUseCase final {
public:
    explicit AddProductUseCase(ProductRepository& repository) : m_repository(repository) {}
    std::expected<void, Failure> call(const Product& product) { return m_repository.addProduct(product); }

private:
    // Held by reference and not owned, so the repository must outlive the use case; its failures
    // pass through call unchanged.
    ProductRepository& m_repository;
};

}  // namespace morvane
