/*
 * Turns scanned menu items into editable text rows and keeps repeats out of the list. Both a row
 * and a scanned item are reduced to a key of name and price text, and an item is appended only if
 * its key is not yet known. The prices of a new row are written with two decimals, as in the
 * item's key, so a row nobody has edited matches the same item when it is scanned again.
 */
#include "features/product/domain/menu_scan_draft.h"

#include <QSet>

#include <cmath>

namespace morvane {

namespace {

QString twoDecimals(double value) {
    return QString::number(value, 'f', 2);
}

QString quantityText(double stock) {
    if (stock == std::floor(stock)) return QString::number(static_cast<qlonglong>(stock));
    // Fifteen significant digits keep binary rounding out of the field: a sum of 0.1 and 0.2 shows
    // as 0.3.
    return QString::number(stock, 'g', 15);
}

QString keyOf(const QString& name, const QString& price) {
    return name.trimmed().toLower() + QLatin1Char('|') + price;
}

}  // namespace

// An MRP of 0.009 or less counts as not read, and the price stands in for it. The quantity stays
// blank unless the scan read one above 0.
MenuScanDraftRow MenuScanDraftRow::fromItem(const MenuScanItem& item) {
    return {
        .selected = item.selected,
        .name = item.name,
        .category = item.category,
        .price = twoDecimals(item.price),
        .brand = item.brand,
        .barcode = item.barcode,
        .mrp = twoDecimals(item.mrp > 0.009 ? item.mrp : item.price),
        .quantity = item.hasQty && item.stock > 0 ? quantityText(item.stock) : QString(),
        .gstRate = item.gstRate,
        .unit = item.unit.isEmpty() ? QStringLiteral("pcs") : item.unit,
        .description = item.description,
        .extraBarcodes = item.extraBarcodes,
        .modifiersJson = item.modifiersJson,
    };
}

QString MenuScanDraftRow::rowKey() const {
    return keyOf(name, price.trimmed());
}

QString menuScanItemKey(const MenuScanItem& item) {
    return keyOf(item.name, twoDecimals(item.price));
}

// The known keys start from the rows as they are now, edits included, and grow with each item
// added, so one set catches repeats of the list and of the reply. An item that repeats a key is
// dropped, and the existing row stays as it is.
int appendScannedItems(QList<MenuScanDraftRow>& rows, const QList<MenuScanItem>& items) {
    QSet<QString> known;
    for (const MenuScanDraftRow& row : rows) known.insert(row.rowKey());
    int added = 0;
    for (const MenuScanItem& item : items) {
        const QString key = menuScanItemKey(item);
        if (known.contains(key)) continue;
        known.insert(key);
        rows.append(MenuScanDraftRow::fromItem(item));
        ++added;
    }
    return added;
}

}  // namespace morvane
