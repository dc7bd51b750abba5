// Removes a product from the catalogue.
#pragma once

#include "features/product/domain/product_repository.h"

namespace morvane {

class DeleteProductUseCase final {
public:
    explicit DeleteProductUseCase(ProductRepository& repository) : m_repository(repository) {}
    std::expected<void, Failure> call(const QString& id) { return m_repository.deleteProduct(id); }

private:
    ProductRepository& m_repository;
};

}  // namespace morvane
