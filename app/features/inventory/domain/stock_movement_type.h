// The kinds of stock change, their stored names, labels and how each moves a product's stock.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace morvane {

// The order is the index that switches use; the stored and transmitted form is the name.
enum class StockMovementType {
    stockIn,
    stockOut,
    purchase,
    adjustment,
    sale,
    saleVoid,
    saleReturn,
    purchaseReturn,
    damage,
    wastage,
    opening,
    // A stored name this version does not know (written by a newer version or damaged). It moves
    // no stock count, and the movement keeps the stored name so it is written back as it came.
    unknown,
};

enum class StockDirection {
    up,    // stock rises by the quantity
    down,  // stock falls by the quantity
    set,   // stock is set to the counted value
    none,  // counted nowhere
};

// "stockIn", "purchaseReturn", ...; empty for `unknown`.
QString stockMovementTypeName(StockMovementType type);

// "Stock In", "Purchase Entry", ...; empty for `unknown`.
QString stockMovementTypeLabel(StockMovementType type);

// The kind whose name equals `name` exactly (letter case counts); none when no kind has it.
std::optional<StockMovementType> stockMovementTypeFromName(QStringView name);

StockDirection stockDirection(StockMovementType type);

}  // namespace morvane
