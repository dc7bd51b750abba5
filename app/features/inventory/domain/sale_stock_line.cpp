/*
 * Tells items typed at the counter by their id prefix, and turns a line's millisecond stamps into
 * optional times.
 */
#include "features/inventory/domain/sale_stock_line.h"

namespace morvane {

namespace {

std::optional<QDateTime> localTimeOf(std::int64_t ms) {
    // Without this, 0 would read as a date in 1970.
    if (ms <= 0) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms);
}

}  // namespace

bool isCustomItemId(const QString& productId) {
    return productId.startsWith(QLatin1String("custom-"));
}

std::optional<QDateTime> SaleStockLine::expiry() const {
    return localTimeOf(expiryMs);
}

std::optional<QDateTime> SaleStockLine::manufactured() const {
    return localTimeOf(mfgMs);
}

}  // namespace morvane
