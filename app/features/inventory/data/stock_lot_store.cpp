/*
 * Reads lots straight from the box, while the writing methods change only the StockChange they are
 * given. A writer takes the product's lots from change.lotsFor, works out the new list and hands
 * the whole list back through putLots. Later steps in the same change therefore build on earlier
 * ones, as consume does on the open lot that ensureOpenLot has just staged. The readers do not
 * look at staged changes.
 */
#include "features/inventory/data/stock_lot_store.h"

#include <algorithm>
#include <memory>

#include "core/utils/clock.h"
#include "core/utils/record_id.h"

namespace morvane {

namespace {

constexpr int kExpiringDays = 30;
const QString kOpenSource = QStringLiteral("OPEN");

}  // namespace

double unexpiredQtyOf(const QList<StockLot>& lots, const QDateTime& today) {
    double qty = 0;
    for (const StockLot& lot : lots)
        if (!lot.isExpired(today)) qty += lot.qty;
    return qty;
}

StockLotStore::StockLotStore(stowbox::Box<StockLotModel> lots, const Clock& clock)
    : m_lots(std::move(lots)), m_clock(clock) {}

QList<StockLot> StockLotStore::lotsFor(const QString& productId) const {
    QList<StockLot> lots = storedLotsOf(m_lots, productId);
    // Lots used up, or left with a rounding remainder, are dropped; expired lots stay.
    lots.removeIf([](const StockLot& lot) { return lot.qty <= kLotEmptyQty; });
    return lots;
}

QList<StockLot> StockLotStore::allOnHand() const {
    QList<StockLot> lots;
    // The quantity is checked on the stored model, so empty lots are never converted.
    for (const std::shared_ptr<StockLotModel>& model : m_lots.values())
        if (model && model->qty > kLotEmptyQty) lots.append(model->toEntity());
    return lots;
}

double StockLotStore::unexpiredQty(const QString& productId) const {
    return unexpiredQtyOf(lotsFor(productId), QDateTime::fromMSecsSinceEpoch(m_clock.nowMs()));
}

QList<StockLot> StockLotStore::expiring(const QDateTime& now) const {
    // Adding days keeps the time of day, so the limit is exact: a lot expiring 30 days and one
    // minute from now is left out.
    const QDateTime limit = now.addDays(kExpiringDays);
    QList<StockLot> lots = allOnHand();
    lots.removeIf([&](const StockLot& lot) { return !lot.expiry || *lot.expiry > limit; });
    // The sort is stable, so lots that compare as equal keep the order in which the box gave them.
    std::stable_sort(lots.begin(), lots.end(),
                     [](const StockLot& a, const StockLot& b) { return StockLot::compareFefo(a, b) < 0; });
    return lots;
}

// The lot starts as an open one without batch, dates or prices; addIncoming fills those in
// afterwards.
StockLot StockLotStore::newLot(const StockChange& change, const QString& productId, double qty, double unitCost) {
    StockLot lot;
    lot.id = newRecordId();
    lot.productId = productId;
    lot.qty = qty;
    lot.unitCost = unitCost;
    lot.source = kOpenSource;
    lot.ownPrices = true;  // what it is given is the batch's own (IncomingLot)
    lot.createdAtMs = change.atMs();
    return lot;
}

void StockLotStore::ensureOpenLot(StockChange& change, const QString& productId, double stock,
                                  double unitCost) const {
    // One existing lot is enough to stop this, even if it covers less than the stock: with a stock
    // of 4 and a lot of 1, the other 3 get no lot.
    if (stock <= kLotEmptyQty || !change.lotsFor(productId).isEmpty()) return;
    change.putLots(productId, {newLot(change, productId, stock, unitCost)});
}

void StockLotStore::addIncoming(StockChange& change, const QString& productId, double qty, double unitCost,
                                const IncomingLot& incoming) const {
    if (qty <= kLotEmptyQty) return;
    StockLot lot = newLot(change, productId, qty, unitCost);
    lot.batchNo = incoming.batchNo.trimmed();
    lot.expiry = incoming.expiry;
    lot.mfg = incoming.manufactured;
    lot.sellingPrice = incoming.sellingPrice;
    lot.mrp = incoming.mrp;
    lot.supplierName = incoming.supplierName.trimmed();
    // The batch number is already trimmed here, so one of blanks alone counts as none. An expiry
    // without a batch number keeps the incoming source; a manufacture date alone does not.
    lot.source = lot.batchNo.isEmpty() && !lot.expiry ? kOpenSource : incoming.source;
    change.putLots(productId, StockLot::addQty(change.lotsFor(productId), lot));
}

// The lot is taken by value, so the caller's source is left as it was. addIncoming may still turn
// "RETURN" into "OPEN".
void StockLotStore::restore(StockChange& change, const QString& productId, double qty, double unitCost,
                            IncomingLot lot) const {
    lot.source = QStringLiteral("RETURN");
    addIncoming(change, productId, qty, unitCost, lot);
}

LotConsumption StockLotStore::consume(StockChange& change, const QString& productId, double stockBefore,
                                      double qty, double unitCost, LotConsumeMode mode,
                                      const QString& preferredLotId) const {
    // This must come before the lots are read, or stock without lots would have nothing to take
    // from. stockBefore is the stock before this movement: with 10 in stock and 4 taken, an open
    // lot of 10 is staged and 6 remain.
    ensureOpenLot(change, productId, stockBefore, unitCost);
    LotConsumption consumption =
        StockLot::consumeFefoDetailed(change.lotsFor(productId), mode, preferredLotId, qty, change.at());
    change.putLots(productId, consumption.lots);
    return consumption;
}

// The list stands for all of the product's lots: those not in it leave the box, and an empty list
// removes them all.
void StockLotStore::replaceProductLots(StockChange& change, const QString& productId,
                                       const QList<StockLot>& lots) const {
    change.putLots(productId, lots);
}

// Once the change is written, a second run finds the lots and adds nothing.
void StockLotStore::migrateOpenLots(StockChange& change) const {
    for (const std::shared_ptr<ProductModel>& product : change.boxes().products.values())
        if (product && product->stock > kLotEmptyQty)
            ensureOpenLot(change, product->id, product->stock, product->purchasePrice);
}

}  // namespace morvane
