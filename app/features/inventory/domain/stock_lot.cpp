// Earliest-expiry-first rules on stock lots.
#include "features/inventory/domain/stock_lot.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace morvane {

namespace {

constexpr int kNearExpiryDays = 30;
// A price must be above this to count as set: 0.01 does, 0 does not.
constexpr double kNoPrice = 0.009;

QDate localDate(const QDateTime& time) {
    return time.toLocalTime().date();
}

// Expired from the day after the expiry date. A sale weighs every lot of a product against the
// same day, and each local date costs a conversion through the system's time zone.
bool expiredBefore(const StockLot& lot, QDate today) {
    return lot.expiry.has_value() && localDate(*lot.expiry) < today;
}

// The lots still holding stock, keyed by id in input order; a repeated id replaces the earlier
// lot in its place, as it would in a map.
class WorkingSet {
public:
    explicit WorkingSet(const QList<StockLot>& lots) {
        m_lots.reserve(lots.size());
        for (const StockLot& lot : lots) {
            // Emptied lots never enter the set, so they are missing from what a consumption
            // leaves, and an empty lot cannot replace an earlier one with its id.
            if (lot.qty <= kLotEmptyQty) continue;
            if (StockLot* present = find(lot.id))
                *present = lot;
            else
                m_lots.append(lot);
        }
    }

    StockLot* find(const QString& id) {
        for (StockLot& lot : m_lots)
            if (lot.id == id) return &lot;
        return nullptr;
    }

    // The ids of the lots that pass `keep`, earliest expiry first. Ids, not the lots: taking from
    // a lot changes the set, and a sale usually finds one lot to sort, or none.
    template <class Keep>
    QList<QString> sortedWhere(Keep keep) const {
        std::vector<const StockLot*> picked;
        picked.reserve(std::size_t(m_lots.size()));
        for (const StockLot& lot : m_lots)
            if (keep(lot)) picked.push_back(&lot);
        // Stable, so lots that compareFefo calls equal keep their input order.
        if (picked.size() > 1)
            std::stable_sort(picked.begin(), picked.end(), [](const StockLot* a, const StockLot* b) {
                return StockLot::compareFefo(*a, *b) < 0;
            });
        QList<QString> ids;
        ids.reserve(qsizetype(picked.size()));
        for (const StockLot* lot : picked) ids.append(lot->id);
        return ids;
    }

    void remove(const QString& id) {
        m_lots.removeIf([&](const StockLot& lot) { return lot.id == id; });
    }

    const QList<StockLot>& lots() const { return m_lots; }

private:
    QList<StockLot> m_lots;
};

}  // namespace

// Each batch is named once, trimmed, in the order it was first taken from: slices of "B2", " B1",
// "" and "B2" give "B2, B1".
QString LotConsumption::batchLabel() const {
    QStringList batches;
    for (const StockLot& slice : consumed) {
        const QString batch = slice.batchNo.trimmed();
        if (!batch.isEmpty() && !batches.contains(batch)) batches.append(batch);
    }
    return batches.join(QStringLiteral(", "));
}

// Open stock is either marked so by its source, whatever batch or expiry it has, or has neither
// batch nor expiry to tell it by.
bool StockLot::isOpen() const {
    return source == QLatin1String("OPEN") || (batchNo.isEmpty() && !expiry.has_value());
}

namespace {

// Gives a price only when the lot is flagged as having its own, is not open stock and the figure
// counts as set; the negated comparison also turns away a figure that is not a number.
std::optional<double> ownFigure(const StockLot& lot, double figure) {
    if (!lot.ownPrices || lot.isOpen() || !(figure > kNoPrice)) return std::nullopt;
    return figure;
}

}  // namespace

std::optional<double> StockLot::ownSellingPrice() const {
    return ownFigure(*this, sellingPrice);
}

std::optional<double> StockLot::ownMrp() const {
    return ownFigure(*this, mrp);
}

bool StockLot::isExpired(const QDateTime& now) const {
    return expiredBefore(*this, localDate(now));
}

bool StockLot::isNearExpiry(const QDateTime& now) const {
    if (!expiry.has_value() || isExpired(now)) return false;
    // Both ends count: on 1 June, lots expiring from 1 June to 1 July are near expiry.
    return localDate(*expiry) <= localDate(now).addDays(kNearExpiryDays);
}

StockLot StockLot::copyWith(double newQty) const {
    StockLot lot = *this;
    lot.qty = newQty;
    return lot;
}

QList<StockLot> StockLot::addQty(const QList<StockLot>& lots, const StockLot& incoming) {
    QList<StockLot> result = lots;
    if (incoming.qty <= kLotEmptyQty) return result;
    // Open stock is pooled: 3 added to an open lot of 4 makes that lot 7, and nothing but the
    // quantity of the incoming lot is kept. Other lots are appended as they are, even beside one
    // of the same batch.
    if (incoming.isOpen()) {
        for (StockLot& lot : result) {
            if (lot.isOpen()) {
                lot.qty += incoming.qty;
                return result;
            }
        }
    }
    result.append(incoming);
    return result;
}

// Orders lots by expiry time, those without an expiry last, then by creation time, oldest first.
// Returns 0 when neither tells them apart.
int StockLot::compareFefo(const StockLot& a, const StockLot& b) {
    if (a.expiry && b.expiry && *a.expiry != *b.expiry) return *a.expiry < *b.expiry ? -1 : 1;
    if (a.expiry.has_value() != b.expiry.has_value()) return a.expiry ? -1 : 1;
    if (a.createdAtMs != b.createdAtMs) return a.createdAtMs < b.createdAtMs ? -1 : 1;
    return 0;
}

// Returns the lots left and the slices taken, each slice a copy of its lot with the quantity taken
// from it. For 4 out of A (2, expiring first) and B (5), it takes 2 from each and leaves B with 3;
// with B preferred, it takes all 4 from B. When the lots run out the slices add up to less than
// qty, so a caller must compare the two to learn of a shortage.
LotConsumption StockLot::consumeFefoDetailed(const QList<StockLot>& lots, LotConsumeMode mode,
                                             const QString& preferredLotId, double qty,
                                             const QDateTime& now) {
    if (qty <= kLotEmptyQty) return {lots, {}};

    WorkingSet working(lots);
    QList<StockLot> consumed;
    double remaining = qty;

    const auto takeFrom = [&](const QString& id) {
        StockLot* lot = working.find(id);
        if (!lot || remaining <= kLotEmptyQty) return;
        const double taken = std::min(remaining, lot->qty);
        remaining -= taken;
        consumed.append(lot->copyWith(taken));
        lot->qty -= taken;
        // Leaves lot dangling, so this must stay the last use of it.
        if (lot->qty <= kLotEmptyQty) working.remove(id);
    };
    const auto takeInOrder = [&](const QList<QString>& order) {
        for (const QString& id : order) {
            if (remaining <= kLotEmptyQty) break;
            takeFrom(id);
        }
    };

    // The picked lot goes first, with no look at its expiry; an id not in the set takes nothing,
    // and what is still needed comes from the other lots.
    if (!preferredLotId.isEmpty()) takeFrom(preferredLotId);

    const QDate today = localDate(now);
    switch (mode) {
        case LotConsumeMode::fefoSale:
            // Expired lots are left out, so they stay in the remaining lots even when the sale
            // falls short.
            takeInOrder(working.sortedWhere([&](const StockLot& lot) { return !expiredBefore(lot, today); }));
            break;
        case LotConsumeMode::expiredFirst:
            takeInOrder(working.sortedWhere([&](const StockLot& lot) { return expiredBefore(lot, today); }));
            // The order is made afresh from what the expired pass left, so lots it used up are no
            // longer listed.
            takeInOrder(working.sortedWhere([](const StockLot&) { return true; }));
            break;
    }

    return {working.lots(), consumed};
}

}  // namespace morvane
