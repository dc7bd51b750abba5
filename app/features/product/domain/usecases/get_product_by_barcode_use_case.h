// Finds the product a scanned or typed code names.
#pragma once

#include "features/product/domain/product_repository.h"

namespace morvane {

class GetProductByBarcodeUseCase final {
public:
    explicit GetProductByBarcodeUseCase(ProductRepository& repository) : m_repository(repository) {}
    std::expected<Product, Failure> call(const QString& code) {
        return m_repository.getProductByBarcode(code);
    }

private:
    ProductRepository& m_repository;
};

}  // namespace morvane
