/*
 * Works out the sentence a stock form shows about the stock before and after its movement. An
 * adjustment takes the typed new stock as the result and ignores the quantity, while other kinds
 * move the product's stock up or down by the quantity, as stockDirection tells. Input that allows
 * no sentence comes back as nullopt.
 */
#include "features/inventory/presentation/widgets/stock_after_preview.h"

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/number_text.h"

namespace morvane {

bool isPurchaseKind(StockMovementType type) {
    return type == StockMovementType::purchase || type == StockMovementType::purchaseReturn;
}

std::optional<QString> stockAfterPreview(StockMovementType type, const std::optional<Product>& product,
                                         const QString& quantityText, const QString& newStockText) {
    if (!product) return std::nullopt;
    const double current = product->stock;
    double after = 0;
    QString line;  // the sentence for the kind, its two stocks left to fill in
    if (type == StockMovementType::adjustment) {
        const std::optional<double> counted = parseFiniteNumber(newStockText.trimmed());
        if (!counted) return std::nullopt;
        after = *counted;
        line = t("Current stock %1 · Stock after adjustment %2");
    } else {
        double quantity = parseFiniteNumber(quantityText.trimmed()).value_or(0);
        // Text that is no number became 0 above, so it ends here together with zero and negative
        // quantities.
        if (!(quantity > 0)) return std::nullopt;
        // With 12 units to a pack, 2 packs become 24, so a purchase takes a stock of 10 to 34.
        if (isPurchaseKind(type)) quantity = product->toRetailQty(quantity);
        switch (stockDirection(type)) {
            case StockDirection::up:
                after = current + quantity;
                line = t("Current stock %1 · Stock after add %2");
                break;
            case StockDirection::down:
                after = current - quantity;
                line = t("Current stock %1 · Stock after reduce %2");
                break;
            case StockDirection::set:
            case StockDirection::none: return std::nullopt;
        }
    }
    // One arg call fills both markers in a single pass, so text put in for %1 is not searched for
    // %2.
    return line.arg(Qty::format(current, product->unit), Qty::format(after, product->unit));
}

}  // namespace morvane
