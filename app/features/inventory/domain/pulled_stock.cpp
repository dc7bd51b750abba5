#include "features/inventory/domain/pulled_stock.h"

#include <QStringList>

#include <cmath>

#include "core/billing/qty_tolerance.h"

namespace morvane {

namespace {

QString normalisedKind(const QString& kind) {
    QString normal;
    normal.reserve(kind.size());
    for (const QChar c : kind)
        if (!c.isSpace() && c != u'_' && c != u'-') normal.append(c.toLower());
    return normal;
}

}  // namespace

double signedStockDelta(const QString& kind, double newStock, double previousStock, double quantity) {
    static const QStringList kUp = {QStringLiteral("stockin"), QStringLiteral("purchase"), QStringLiteral("salevoid"),
                                    QStringLiteral("salereturn"), QStringLiteral("opening")};
    static const QStringList kDown = {QStringLiteral("stockout"), QStringLiteral("sale"),
                                      QStringLiteral("purchasereturn"), QStringLiteral("damage"),
                                      QStringLiteral("wastage")};
    const QString normal = normalisedKind(kind);
    if (kUp.contains(normal)) return std::abs(quantity);
    if (kDown.contains(normal)) return -std::abs(quantity);
    return newStock - previousStock;
}

double reconcilePulledStock(std::optional<double> localStock, const QList<StockMoveSnap>& moves,
                            std::int64_t lastPushMs, double pulledStock) {
    double total = 0;
    double pending = 0;
    for (const StockMoveSnap& move : moves) {
        const double delta = signedStockDelta(move.kind, move.newStock, move.previousStock, move.quantity);
        total += delta;
        if (move.timeMs > lastPushMs) pending += delta;
    }
    const double withPending = pulledStock + pending;
    if (!localStock) return withPending;
    // The server's figure already holds the pushed movements: only the unpushed ones are added.
    if (std::abs(pulledStock + total - *localStock) >= kQtyTolerance) return withPending;
    // The server's figure holds none of this device's movements.
    return std::abs(withPending - *localStock) > kQtyTolerance ? *localStock : withPending;
}

}  // namespace morvane
