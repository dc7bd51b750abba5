#include "features/inventory/presentation/widgets/stock_after_preview.h"

#include "core/billing/qty.h"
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
    QString label;
    if (type == StockMovementType::adjustment) {
        const std::optional<double> counted = parseFiniteNumber(newStockText.trimmed());
        if (!counted) return std::nullopt;
        after = *counted;
        label = QStringLiteral("Stock after adjustment");
    } else {
        double quantity = parseFiniteNumber(quantityText.trimmed()).value_or(0);
        if (!(quantity > 0)) return std::nullopt;
        if (isPurchaseKind(type)) quantity = product->toRetailQty(quantity);
        switch (stockDirection(type)) {
            case StockDirection::up:
                after = current + quantity;
                label = QStringLiteral("Stock after add");
                break;
            case StockDirection::down:
                after = current - quantity;
                label = QStringLiteral("Stock after reduce");
                break;
            case StockDirection::set:
            case StockDirection::none: return std::nullopt;
        }
    }
    return QStringLiteral("Current stock ") + Qty::format(current, product->unit) + QStringLiteral(" · ") + label +
           QLatin1Char(' ') + Qty::format(after, product->unit);
}

}  // namespace morvane
