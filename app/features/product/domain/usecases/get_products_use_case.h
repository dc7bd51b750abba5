// Lists the catalogue.
#pragma once

#include "features/product/domain/product_repository.h"

namespace morvane {

class GetProductsUseCase final {
public:
    explicit GetProductsUseCase(ProductRepository& repository) : m_repository(repository) {}
    // The repository's result passes through as is, which keeps a failed read distinct from a
    // catalogue that is simply empty.
    std::expected<std::vector<Product>, Failure> call() { return m_repository.getProducts(); }

private:
    ProductRepository& m_repository;
};

}  // namespace morvane
