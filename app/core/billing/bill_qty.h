// Quantity texts of a saved bill's lines, with the unit a line was sold in.
#pragma once

#include <QString>

#include <functional>

#include "features/order/domain/bill.h"
#include "features/order/domain/bill_line_item.h"

namespace morvane {

// The catalogue item's unit for a product id ("" when there is none); it may throw.
using CatalogUnitLookup = std::function<QString(const QString& productId)>;

// The unit of the item stored under that id in the box "products"; throws as the box does.
QString storedCatalogUnit(const QString& productId);

// Lines saved before they kept their unit take it from the catalogue; a catalogue that lost the
// item or fails to read gives no unit, never an error. A null lookup means no catalogue.
class BillQty final {
public:
    BillQty() = delete;

    static QString unitOf(const BillLineItem& line, const CatalogUnitLookup& catalogUnit);
    static QString line(const BillLineItem& line, const CatalogUnitLookup& catalogUnit);
    static QString returned(const BillLineItem& line, const CatalogUnitLookup& catalogUnit);
    // What can still be returned; never below 0.
    static QString left(const BillLineItem& line, const CatalogUnitLookup& catalogUnit);
    // The sum of every line's quantity, returns not deducted, with a unit only when all lines
    // that have one share it ("3.5 kg" for lines in KG and kg).
    static QString total(const Bill& bill, const CatalogUnitLookup& catalogUnit);
};

}  // namespace morvane
