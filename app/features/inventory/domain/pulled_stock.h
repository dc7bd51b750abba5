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
    // False for another counter's change the server sent: the server's figure holds it already.
    bool changedHere = true;
};

// The signed change of stock one movement stands for. The kind is matched without blanks, "_",
// "-" and letter case, so "stockIn", "stock_in" and "Stock In" are one kind; a count, and any
// kind no version knows, moves stock by its own before and after.
double signedStockDelta(const QString& kind, double newStock, double previousStock, double quantity);

// A sum of signed stock changes kept exactly, in units of 2^-48 of a quantity (a quantity's finer
// part, below 4e-15, is dropped): a change taken out after it was added leaves the sum as it was
// whatever came between, so a sum kept over years of writes and deletes is the one a fresh walk of
// the same movements finds. A change beyond ±2^53, or one that is not a number, counts as the
// nearest of ±2^53 and 0.
class StockDeltaSum final {
public:
    __extension__ using Units = __int128;

    StockDeltaSum() = default;
    explicit StockDeltaSum(Units units) : m_units(units) {}

    static Units unitsOf(double delta);
    void add(double delta) { m_units += unitsOf(delta); }
    void remove(double delta) { m_units -= unitsOf(delta); }
    Units units() const { return m_units; }
    double value() const;

private:
    Units m_units = 0;
};

// A product's local movements as a pull reconciles them: the sum over all of them, and over those
// this device changed after the last push.
struct PulledStockSums {
    double total = 0;
    double pending = 0;
};

// The sums over `moves`: of all, and of those this device changed after `lastPushMs`, each exact.
PulledStockSums sumsOf(const QList<StockMoveSnap>& moves, std::int64_t lastPushMs);

// The stock to keep when the server sends a product's stock: the server's figure plus this
// device's movements it has not seen yet, unless the server's figure holds none of this device's
// movements, in which case the local stock stands.
double reconcilePulledStock(std::optional<double> localStock, const QList<StockMoveSnap>& moves,
                            std::int64_t lastPushMs, double pulledStock);
// The same from the sums of the movements, however they were found.
double reconcilePulledStock(std::optional<double> localStock, PulledStockSums sums, double pulledStock);

}  // namespace morvane
