/*
 * Reduces one product's consumed slices to bill-line values in a single pass; the expiry and the
 * MRP may come from different slices.
 */
#include "features/inventory/domain/consumed_lot_snap.h"

namespace morvane {

ConsumedLotSnap ConsumedLotSnap::of(const LotConsumption& consumption) {
    ConsumedLotSnap snap{.batchLabel = consumption.batchLabel()};
    for (const StockLot& slice : consumption.consumed) {
        if (!snap.expiry && slice.expiry) snap.expiry = slice.expiry;
        if (snap.mrp == 0) snap.mrp = slice.ownMrp().value_or(0);
    }
    return snap;
}

}  // namespace morvane
