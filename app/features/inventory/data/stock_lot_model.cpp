// Conversions between the stored stock lot and its record.
#include "features/inventory/data/stock_lot_model.h"

namespace morvane {

namespace {

// A missing date stays missing. Storing 0 in its place would make it come back as 1 January 1970.
std::optional<std::int64_t> epochMs(const std::optional<QDateTime>& time) {
    if (!time) return std::nullopt;
    return time->toMSecsSinceEpoch();
}

// The result is in the system's local time, whatever zone the date was first given in. The instant
// is kept to the millisecond.
std::optional<QDateTime> localTime(const std::optional<std::int64_t>& ms) {
    if (!ms) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

}  // namespace

// Each field is copied by hand, so a field added to the lot must be added here and in toEntity
// too, or it silently falls back to its default.
StockLotModel StockLotModel::fromEntity(const StockLot& lot) {
    StockLotModel model;
    model.id = lot.id;
    model.productId = lot.productId;
    model.batchNo = lot.batchNo;
    model.expiryMs = epochMs(lot.expiry);
    model.qty = lot.qty;
    model.unitCost = lot.unitCost;
    model.source = lot.source;
    model.createdAtMs = lot.createdAtMs;
    model.mfgMs = epochMs(lot.mfg);
    model.sellingPrice = lot.sellingPrice;
    model.mrp = lot.mrp;
    model.supplierName = lot.supplierName;
    model.ownPrices = lot.ownPrices;
    return model;
}

// createdAtMs stays a plain number on both sides, so only the two dates pass through localTime.
StockLot StockLotModel::toEntity() const {
    StockLot lot;
    lot.id = id;
    lot.productId = productId;
    lot.batchNo = batchNo;
    lot.expiry = localTime(expiryMs);
    lot.mfg = localTime(mfgMs);
    lot.qty = qty;
    lot.unitCost = unitCost;
    lot.sellingPrice = sellingPrice;
    lot.mrp = mrp;
    lot.supplierName = supplierName;
    lot.source = source;
    lot.createdAtMs = createdAtMs;
    lot.ownPrices = ownPrices;
    return lot;
}

}  // namespace morvane
