// The request for one stock movement, as every caller of the stock writer sends it.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "features/inventory/domain/stock_movement_type.h"

namespace morvane {

// Callers without a value leave the field at its default.
struct CreateStockMovementParams {
    QString productId{};
    StockMovementType type = StockMovementType::stockIn;
    // Retail units; packs for purchases and purchase returns of a product bought in packs. Not
    // read for an adjustment, which gives `newStock`.
    double quantity = 0;
    std::optional<double> newStock{};  // the counted stock of an adjustment
    double unitCost = 0;               // per unit of `quantity` (per pack for packs)
    QString supplier{};
    QString referenceNo{};  // invoice, bill or document number
    QString billId{};       // the bill whose lines move (a sale's, a void's or a return's), or a purchase's invoice
    QString note{};
    // Incoming stock only: the batch it came in as.
    QString batchNo{};
    std::optional<QDateTime> expiry{};
    std::optional<QDateTime> manufactured{};
    double sellingPrice = 0;
    double mrp = 0;
    // Outgoing stock only: the lot to take from first; empty for earliest expiry first.
    QString lotId{};

    friend bool operator==(const CreateStockMovementParams&, const CreateStockMovementParams&) = default;
};

}  // namespace morvane
