// Keeping a product's stock right when the sync pull brings movements and stock figures of other
// counters.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace morvane {

// One local movement of a product, as the sync pull sees it.
struct StockMoveSnap {
    QString kind;  // the kind's name as stored
    double quantity = 0;
    double previousStock = 0;
    double newStock = 0;
    std::int64_t timeMs = 0;  // the movement's change stamp, else its creation time
};

// The signed change of stock one movement stands for. The kind is matched without blanks, "_",
// "-" and letter case, so "stockIn", "stock_in" and "Stock In" are one kind; a count, and any
// kind no version knows, moves stock by its own before and after.
double signedStockDelta(const QString& kind, double newStock, double previousStock, double quantity);

// The stock to keep when the server sends a product's stock: the server's figure plus this
// device's movements it has not seen yet, unless the server's figure holds none of this device's
// movements, in which case the local stock stands.
double reconcilePulledStock(std::optional<double> localStock, const QList<StockMoveSnap>& moves,
                            std::int64_t lastPushMs, double pulledStock);

}  // namespace morvane
