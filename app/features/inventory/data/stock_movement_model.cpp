// Conversions between the stored stock movement and its record.
#include "features/inventory/data/stock_movement_model.h"

namespace morvane {

// Works out the milliseconds once and passes them on, which satisfies the other overload's
// assertion by construction.
StockMovementModel StockMovementModel::fromEntity(const StockMovement& movement) {
    return fromEntity(movement, movement.createdAt.toMSecsSinceEpoch());
}

StockMovementModel StockMovementModel::fromEntity(const StockMovement& movement, std::int64_t createdAtMs) {
    // Qt drops this check in release builds, where a mismatched time would be stored as given.
    // Callers must pass the exact milliseconds of the movement's own time.
    Q_ASSERT(createdAtMs == movement.createdAt.toMSecsSinceEpoch());
    StockMovementModel model;
    model.id = movement.id;
    model.productId = movement.productId;
    model.productName = movement.productName;
    model.type = movement.typeName();
    model.quantity = movement.quantity;
    model.previousStock = movement.previousStock;
    model.newStock = movement.newStock;
    model.unitCost = movement.unitCost;
    model.supplier = movement.supplier;
    model.referenceNo = movement.referenceNo;
    model.note = movement.note;
    model.billId = movement.billId;
    model.supplierRefund = movement.supplierRefund;
    model.createdAt = createdAtMs;
    return model;
}

StockMovement StockMovementModel::toEntity() const {
    StockMovement movement;
    movement.id = id;
    movement.productId = productId;
    movement.productName = productName;
    // A kind this version does not know is no error: the movement still loads as unknown.
    if (const auto known = stockMovementTypeFromName(type)) {
        movement.type = *known;
    } else {
        movement.type = StockMovementType::unknown;
        // The stored name is kept beside the unknown kind, since the enum value alone could not
        // tell which kind it was.
        movement.unknownTypeName = type;
    }
    movement.quantity = quantity;
    movement.previousStock = previousStock;
    movement.newStock = newStock;
    movement.unitCost = unitCost;
    movement.supplier = supplier;
    movement.referenceNo = referenceNo;
    movement.note = note;
    movement.billId = billId;
    movement.supplierRefund = supplierRefund;
    // The time comes back as local time for the same instant.
    movement.createdAt = QDateTime::fromMSecsSinceEpoch(createdAt);
    return movement;
}

}  // namespace morvane
