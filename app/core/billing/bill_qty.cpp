// Quantity texts of saved bill lines.
#include "core/billing/bill_qty.h"

#include <QSet>

#include <cmath>
#include <memory>

#include "core/billing/qty.h"
#include "core/data/stowbox_database.h"
#include "features/product/data/product_model.h"

namespace morvane {

// Reads the unit the catalogue holds now, which may differ from the one at the time of sale; an id
// without a product gives an empty text.
QString storedCatalogUnit(const QString& productId) {
    const std::shared_ptr<ProductModel> product = StowboxDatabase::productBox().get(productId.toStdString());
    return product ? product->unit : QString();
}

// The line's own unit comes first, the catalogue second; a unit of blanks counts as none.
QString BillQty::unitOf(const BillLineItem& line, const CatalogUnitLookup& catalogUnit) {
    const QString own = line.unit.trimmed();
    if (!own.isEmpty()) return own;
    if (!catalogUnit) return {};
    // A failing lookup costs only the unit, so the quantity can still be shown.
    try {
        return catalogUnit(line.productId).trimmed();
    } catch (...) {
        return {};
    }
}

QString BillQty::line(const BillLineItem& line, const CatalogUnitLookup& catalogUnit) {
    return Qty::formatWithUnit(unitOf(line, catalogUnit), line.quantity);
}

QString BillQty::returned(const BillLineItem& line, const CatalogUnitLookup& catalogUnit) {
    return Qty::formatWithUnit(unitOf(line, catalogUnit), line.returnedQty);
}

QString BillQty::left(const BillLineItem& line, const CatalogUnitLookup& catalogUnit) {
    // 5 sold and 2 returned leave 3; more returned than sold shows 0, not a negative number.
    const double rest = line.quantity - line.returnedQty;
    // Written so that a NaN also falls to 0.
    return Qty::formatWithUnit(unitOf(line, catalogUnit), rest > 0 ? rest : 0);
}

// Units are compared in lower case, so "Kg" and "kg" are one. Lines without a unit still add to
// the sum; two different units give the bare number.
QString BillQty::total(const Bill& bill, const CatalogUnitLookup& catalogUnit) {
    QSet<QString> units;
    double sum = 0;
    for (const BillLineItem& item : bill.items) {
        const QString unit = unitOf(item, catalogUnit).toLower();
        if (!unit.isEmpty()) units.insert(unit);
        sum += item.quantity;
    }
    if (units.size() == 1) return Qty::formatWithUnit(*units.begin(), sum);
    return Qty::format(sum);
}

}  // namespace morvane
