// The line under a stock form's amount that tells what the stock will be once the movement is
// posted, worked out from the product as the form holds it (not read again).
#pragma once

#include <QString>

#include <optional>

#include "features/inventory/domain/stock_movement_type.h"
#include "features/product/domain/product.h"

namespace morvane {

// "Current stock 12 · Stock after add 17"; none without a product, for an amount that is no
// number, or for a quantity that is not above 0. Purchases are typed in packs.
std::optional<QString> stockAfterPreview(StockMovementType type, const std::optional<Product>& product,
                                         const QString& quantityText, const QString& newStockText);

// Purchase entry and purchase return: priced, with a supplier, and typed in packs.
bool isPurchaseKind(StockMovementType type);

}  // namespace morvane
