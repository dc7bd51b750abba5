/*
 * Plans the save of a menu scan without storing anything: the caller gets the writes, the skipped
 * rows and the counts. Each ticked row has its figures read and is then refused, matched to a
 * catalogue item or made into a new one. The working copy of the catalogue and the table of name
 * and unit keys are updated after each row, which is how later rows meet the results of earlier
 * ones. The rows must therefore be taken in order.
 */
#include "features/product/domain/menu_scan_save.h"

#include <QHash>

#include <optional>

#include "core/utils/plain_decimal.h"
#include "features/product/domain/product_barcode_codec.h"
#include "features/product/domain/product_barcode_type.h"

namespace morvane {

namespace {

// The unit is part of the key, so the same dish sold by "kg" and by "pcs" is two items.
QString catalogueKey(const QString& name, const QString& unit) {
    return name.trimmed().toLower() + QLatin1Char('|') + unit.trimmed().toLower();
}

// A blank field reads as 0; a field that holds something else than a figure reads as none.
std::optional<double> figureIn(const QString& text, const PlainDecimalRules& rules) {
    // This keeps a field left blank apart from one with a typing error: a blank MRP or quantity
    // lets the row through, while an unreadable one refuses it.
    if (text.trimmed().isEmpty()) return 0.0;
    return parsePlainDecimal(text, rules);
}

// Why the row cannot be saved, or empty when it can.
QString refusalOf(const QString& name, std::optional<double> price, std::optional<double> mrp,
                  std::optional<double> quantity) {
    // The first reason that applies is the one reported. A blank price has been read as 0 and so
    // ends as "no price". Once this returns empty, all three figures hold a value.
    if (name.isEmpty()) return QStringLiteral("no name");
    if (!price) return QStringLiteral("price cannot be read");
    if (*price <= 0) return QStringLiteral("no price");
    if (!mrp) return QStringLiteral("MRP cannot be read");
    if (!quantity) return QStringLiteral("quantity cannot be read");
    return {};
}

QString defaultCategory(const MenuScanSaveRules& rules) {
    // Menu mode is asked first, so it wins over a grocery business type.
    if (rules.menuMode) return QStringLiteral("Menu");
    if (rules.businessType == BusinessType::grocery) return QStringLiteral("Grocery");
    return QStringLiteral("General");
}

QString inferredType(const QString& barcode) {
    if (barcode.isEmpty()) return QString();
    return storageName(ProductBarcodeCodec::infer(barcode));
}

}  // namespace

// The catalogue is taken by value because the plan edits it while it works; the caller's list
// stays as it was.
MenuScanSavePlan planMenuScanSave(const QList<MenuScanDraftRow>& rows, QList<Product> catalogue,
                                  const MenuScanSaveRules& rules, const std::function<QString()>& newId) {
    QHash<QString, qsizetype> byKey;  // the later of two items with one key wins
    for (qsizetype i = 0; i < catalogue.size(); ++i) byKey.insert(catalogueKey(catalogue[i].name, catalogue[i].unit), i);

    MenuScanSavePlan plan;
    const QString fallbackCategory = defaultCategory(rules);
    for (const MenuScanDraftRow& row : rows) {
        if (!row.selected) continue;
        const QString name = row.name.trimmed();
        const std::optional<double> typedPrice = figureIn(row.price, moneyEntry());
        const std::optional<double> typedMrp = figureIn(row.mrp, moneyEntry());
        const std::optional<double> typedQuantity = figureIn(row.quantity, quantityEntry());
        // The figures are dereferenced below without a check, which is allowed only because a row
        // with a missing figure leaves here.
        if (const QString refusal = refusalOf(name, typedPrice, typedMrp, typedQuantity); !refusal.isEmpty()) {
            plan.skipped.append({name, refusal});
            continue;
        }
        const double price = *typedPrice;
        const double mrp = *typedMrp;

        const QString category = row.category.trimmed().isEmpty() ? fallbackCategory : row.category.trimmed();
        const QString barcode = row.barcode.trimmed();
        const QString brand = row.brand.trimmed();
        const QString extraBarcodes = Product::encodeExtraBarcodes(row.extraBarcodes);

        qsizetype match = -1;
        // The first item that answers to the barcode wins. The list is searched afresh for each
        // row, so items added or given a barcode earlier in this save are found too.
        if (!barcode.isEmpty()) {
            for (qsizetype i = 0; i < catalogue.size() && match < 0; ++i)
                if (catalogue[i].matchesScanCode(barcode)) match = i;
        }
        // Reached also when the row has a barcode that no item carries, so such a row can still
        // update an item by name and unit.
        if (match < 0) match = byKey.value(catalogueKey(name, row.unit), -1);

        if (match < 0) {
            Product product;
            product.id = newId();
            product.name = name;
            product.barcode = barcode;
            product.barcodeType = inferredType(barcode);
            product.extraBarcodesJson = extraBarcodes;
            product.price = price;
            // An MRP of 0.009 or less counts as none, and a new item then takes its price as MRP.
            product.mrp = mrp > 0.009 ? mrp : price;
            product.stock = *typedQuantity > 0 ? *typedQuantity : 0;
            product.category = category;
            // While GST is not put on bills, a new item starts at 0, whatever rate the row shows.
            product.gstRate = rules.gstOnBills ? row.gstRate : 0;
            product.unit = row.unit;
            product.reorderLevel = 0;
            product.modifiersJson = row.modifiersJson;
            product.brand = brand;
            product.notes = row.description;
            // The size before the append is the index the product is about to get, so this line
            // has to come first.
            byKey.insert(catalogueKey(product.name, product.unit), catalogue.size());
            catalogue.append(product);
            plan.writes.append({product, true});
            ++plan.added;
            continue;
        }

        // A reference into the working copy, so a second row that matches this item builds on
        // these changes. Stock is not touched here: a row's quantity serves only as the opening
        // stock of a new item.
        Product& product = catalogue[match];
        product.name = name;
        product.category = category;
        product.price = price;
        // From here on a blank or unread field leaves the item's own value, unlike the name,
        // category, price and unit, which are replaced.
        if (mrp > 0.009) product.mrp = mrp;
        if (rules.gstOnBills) product.gstRate = row.gstRate;
        product.unit = row.unit;
        if (!brand.isEmpty()) product.brand = brand;
        if (!barcode.isEmpty()) {
            product.barcode = barcode;
            product.barcodeType = inferredType(barcode);
        }
        if (!extraBarcodes.isEmpty()) product.extraBarcodesJson = extraBarcodes;
        if (!row.description.isEmpty()) product.notes = row.description;
        if (!row.modifiersJson.trimmed().isEmpty()) product.modifiersJson = row.modifiersJson;
        // The row may have renamed the item or changed its unit, so later rows must find it under
        // the new key.
        byKey.insert(catalogueKey(product.name, product.unit), match);
        // Stores a copy as it stands after this row. Two rows on one item give two writes, the
        // later one holding the changes of both, so they need to be applied in order.
        plan.writes.append({product, false});
        ++plan.updated;
    }
    return plan;
}

}  // namespace morvane
