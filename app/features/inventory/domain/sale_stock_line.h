// The stock side of one line of a sale, an edited bill, a void or an exchange.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace morvane {

// One-bill items typed at the counter carry ids with this prefix and have no stock.
bool isCustomItemId(const QString& productId);

struct SaleStockLine {
    QString productId{};
    double quantity = 0;  // retail units
    QString preferredLotId{};  // the lot picked on the cart line; empty for earliest expiry first
    // What stock put back came as (restores only).
    QString batchNo{};
    std::int64_t expiryMs = 0;  // epoch milliseconds; 0 or less for none
    std::int64_t mfgMs = 0;     // epoch milliseconds; 0 or less for none
    double sellingPrice = 0;
    double mrp = 0;
    QString supplierName{};
    QString note{};  // the cart line's note; it picks the recipe variant of a menu item

    std::optional<QDateTime> expiry() const;
    std::optional<QDateTime> manufactured() const;

    friend bool operator==(const SaleStockLine&, const SaleStockLine&) = default;
};

}  // namespace morvane
