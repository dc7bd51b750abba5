#include "features/inventory/domain/consumed_lot_snap.h"

namespace morvane {

namespace {

constexpr double kNoMrp = 0.009;

}  // namespace

ConsumedLotSnap ConsumedLotSnap::of(const LotConsumption& consumption) {
    ConsumedLotSnap snap{.batchLabel = consumption.batchLabel()};
    for (const StockLot& slice : consumption.consumed) {
        if (!snap.expiry && slice.expiry) snap.expiry = slice.expiry;
        if (snap.mrp == 0 && slice.mrp > kNoMrp) snap.mrp = slice.mrp;
    }
    return snap;
}

}  // namespace morvane
