// The stored form of a stock movement in the box "stock_movements".
#pragma once

#include <QString>

#include <cstdint>

#include "features/inventory/domain/stock_ledger.h"
#include "features/inventory/domain/stock_movement.h"
#include "stowbox/object/stowbox_object.h"

namespace morvane {

struct StockMovementModel final : stowbox::StowboxObject {
    QString id;
    QString productId;
    QString productName;
    QString type;  // the kind's name, kept as stored even when this version knows no such kind
    double quantity = 0;
    double previousStock = 0;
    double newStock = 0;
    double unitCost = 0;
    QString supplier;
    QString referenceNo;
    QString note;
    QString billId;
    double supplierRefund = 0;
    std::int64_t createdAt = 0;  // epoch milliseconds

    static StockMovementModel fromEntity(const StockMovement& movement);
    // The same, with `createdAtMs` the epoch milliseconds of `movement.createdAt` known already:
    // a local time asks the system's time zone for them.
    static StockMovementModel fromEntity(const StockMovement& movement, std::int64_t createdAtMs);
    StockMovement toEntity() const;
    // What the stock ledger's filter and rows read, valid while this model lives.
    StockLedger::RowTexts rowTexts() const {
        return {.typeName = type,
                .productName = productName,
                .supplier = supplier,
                .referenceNo = referenceNo,
                .note = note};
    }

    bool operator==(const StockMovementModel&) const = default;
};

}  // namespace morvane
