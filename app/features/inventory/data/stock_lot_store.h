// The lots of every product in the box "stock_lots": what a product has on hand by batch, and the
// lot side of every stock movement.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "features/inventory/data/stock_change.h"
#include "features/inventory/domain/stock_lot.h"

namespace morvane {

class Clock;

// What a received quantity came as. Its price and MRP are the batch's own, apart from its item's;
// 0 where it has none.
struct IncomingLot {
    QString batchNo{};
    std::optional<QDateTime> expiry{};
    std::optional<QDateTime> manufactured{};
    double mrp = 0;
    double sellingPrice = 0;
    QString source = QStringLiteral("PURCHASE");  // "OPEN" whenever there is no batch and no expiry
    QString supplierName{};
};

// What of the lots is not expired on the day of `today`.
double unexpiredQtyOf(const QList<StockLot>& lots, const QDateTime& today);

// Readers read the box afresh. Writers stage the product's new lots in a stock change (new lots
// are created at its time, and expiry counts from its day), which the
// posting journal writes, stamps and flushes as one unit with the movement and the product's stock;
// a lot that leaves the box is stamped too, so other counters learn that it is gone.
class StockLotStore final {
public:
    // `clock` outlives the store; the readers' "today" is its date.
    StockLotStore(stowbox::Box<StockLotModel> lots, const Clock& clock);

    QList<StockLot> lotsFor(const QString& productId) const;
    QList<StockLot> allOnHand() const;
    // The product's lots that are not expired today.
    double unexpiredQty(const QString& productId) const;
    // Lots expiring no later than `now` plus 30 days (already expired ones included), earliest first.
    QList<StockLot> expiring(const QDateTime& now) const;

    // Stock that was never put in a lot becomes the product's open lot, when it has no lot at all.
    void ensureOpenLot(StockChange& change, const QString& productId, double stock, double unitCost) const;
    // An unbatched receipt tops up the open lot; a batch is appended as a lot of its own.
    void addIncoming(StockChange& change, const QString& productId, double qty, double unitCost,
                     const IncomingLot& lot) const;
    // Stock put back by a void or return, as a "RETURN" lot when it has a batch or expiry.
    void restore(StockChange& change, const QString& productId, double qty, double unitCost,
                 IncomingLot lot) const;
    // Takes the quantity out, the preferred lot first. Whatever the lots cannot cover is not reported.
    LotConsumption consume(StockChange& change, const QString& productId, double stockBefore, double qty,
                           double unitCost, LotConsumeMode mode = LotConsumeMode::fefoSale,
                           const QString& preferredLotId = {}) const;
    void replaceProductLots(StockChange& change, const QString& productId, const QList<StockLot>& lots) const;

    // At start: every product with stock and no lot gets an open lot of its stock at its purchase price.
    void migrateOpenLots(StockChange& change) const;

private:
    static StockLot newLot(const StockChange& change, const QString& productId, double qty, double unitCost);

    stowbox::Box<StockLotModel> m_lots;
    const Clock& m_clock;
};

}  // namespace morvane
