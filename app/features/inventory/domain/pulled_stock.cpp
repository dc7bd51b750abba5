#include "features/inventory/domain/pulled_stock.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/billing/qty_tolerance.h"
#include "features/inventory/domain/stock_movement_type.h"

namespace morvane {

namespace {

QString normalisedKind(const QString& kind) {
    QString normal;
    normal.reserve(kind.size());
    for (const QChar c : kind)
        if (!c.isSpace() && c != u'_' && c != u'-') normal.append(c.toLower());
    return normal;
}

// The kind a movement's text names: as this version stores it, or respelt in another case or with
// spaces, underscores or hyphens ("SALE_VOID"), which only the cleaned match knows.
std::optional<StockMovementType> kindNamed(const QString& kind) {
    if (const std::optional<StockMovementType> stored = stockMovementTypeFromName(kind)) return stored;
    const QString normal = normalisedKind(kind);
    for (int i = 0; i < static_cast<int>(StockMovementType::unknown); ++i) {
        const auto type = static_cast<StockMovementType>(i);
        if (normalisedKind(stockMovementTypeName(type)) == normal) return type;
    }
    return std::nullopt;
}

}  // namespace

double signedStockDelta(const QString& kind, double newStock, double previousStock, double quantity) {
    const std::optional<StockMovementType> type = kindNamed(kind);
    switch (type ? stockDirection(*type) : StockDirection::none) {
        case StockDirection::up:
            return std::abs(quantity);
        case StockDirection::down:
            return -std::abs(quantity);
        case StockDirection::set:
        case StockDirection::none:
            break;
    }
    return newStock - previousStock;
}

StockDeltaSum::Units StockDeltaSum::unitsOf(double delta) {
    constexpr double kLimit = 0x1p53;
    if (std::isnan(delta)) return 0;
    // Exact: a scaling by a power of two, then the part below a unit dropped.
    return Units(std::ldexp(std::clamp(delta, -kLimit, kLimit), 48));
}

double StockDeltaSum::value() const { return std::ldexp(double(m_units), -48); }

PulledStockSums sumsOf(const QList<StockMoveSnap>& moves, std::int64_t lastPushMs) {
    StockDeltaSum total;
    StockDeltaSum pending;
    for (const StockMoveSnap& move : moves) {
        const double delta = signedStockDelta(move.kind, move.newStock, move.previousStock, move.quantity);
        total.add(delta);
        if (move.changedHere && move.timeMs > lastPushMs) pending.add(delta);
    }
    return {.total = total.value(), .pending = pending.value()};
}

double reconcilePulledStock(std::optional<double> localStock, const QList<StockMoveSnap>& moves,
                            std::int64_t lastPushMs, double pulledStock) {
    return reconcilePulledStock(localStock, sumsOf(moves, lastPushMs), pulledStock);
}

double reconcilePulledStock(std::optional<double> localStock, PulledStockSums sums, double pulledStock) {
    const double withPending = pulledStock + sums.pending;
    if (!localStock) return withPending;
    // The server's figure already holds the pushed movements: only the unpushed ones are added.
    if (std::abs(pulledStock + sums.total - *localStock) >= kQtyTolerance) return withPending;
    // The server's figure holds none of this device's movements.
    return std::abs(withPending - *localStock) > kQtyTolerance ? *localStock : withPending;
}

}  // namespace morvane
