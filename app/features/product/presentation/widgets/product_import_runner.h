// Stores what a product CSV brings: each added or updated product through the product use
// cases, one at a time in the file's order, and every stock figure through the stock writer as
// an opening or adjustment movement, never written into the product alone. Tells the user how
// it went in one line, and names every row it did not take as written.
#pragma once

#include <QString>

#include <vector>

#include "core/widgets/pos_toast_style.h"
#include "features/product/domain/product.h"

namespace morvane {

class AddProductUseCase;
class InventoryRepository;
class UpdateProductUseCase;

class ProductImportRunner final {
public:
    struct Services {
        AddProductUseCase& addProduct;  // all outlive the runner
        UpdateProductUseCase& updateProduct;
        InventoryRepository& inventory;
    };

    struct Outcome {
        ToastType type = ToastType::info;
        QString message;
        bool wrote = false;  // the file had changes, so the product list should load again
        // Every row not saved, or saved otherwise than the file wrote it, each with its row
        // number and why, under a heading per kind; empty when every row went in as written.
        QStringList report{};
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    explicit ProductImportRunner(Services services) : m_services(services) {}

    // `catalogue` is the product list as the screen holds it when the import starts.
    Outcome run(const QString& text, const std::vector<Product>& catalogue);

private:
    Services m_services;
};

}  // namespace morvane
