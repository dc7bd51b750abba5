// The stored form of a stock lot in the box "stock_lots".
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "features/inventory/domain/stock_lot.h"
#include "stowbox/object/stowbox_object.h"

namespace morvane {

struct StockLotModel final : stowbox::StowboxObject {
    QString id;
    QString productId;
    QString batchNo;
    std::optional<std::int64_t> expiryMs;  // epoch milliseconds
    double qty = 0;
    double unitCost = 0;
    QString source = QStringLiteral("OPEN");
    std::int64_t createdAtMs = 0;
    std::optional<std::int64_t> mfgMs;  // epoch milliseconds
    double sellingPrice = 0;
    double mrp = 0;
    QString supplierName;
    bool ownPrices = false;  // absent from lots stored before it was kept

    static StockLotModel fromEntity(const StockLot& lot);
    StockLot toEntity() const;

    bool operator==(const StockLotModel&) const = default;
};

}  // namespace morvane
