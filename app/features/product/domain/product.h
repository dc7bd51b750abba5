// The catalogue item: one thing the shop sells, with the rules every caller applies the same way.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "features/product/domain/product_attributes.h"
#include "features/product/domain/product_modifier_group.h"
#include "features/product/domain/recipe_use.h"

namespace morvane {

// A buy-X-get-Y offer: each full group of buy + free units gives `free` of them away.
struct QtyScheme {
    std::int64_t buy = 0;
    std::int64_t free = 0;

    // The quantity charged; the whole quantity when the offer is not a real one.
    double chargeableQty(double qty) const;

    friend bool operator==(const QtyScheme&, const QtyScheme&) = default;
};

// Whoever makes one gives `id`, `name`, `price` and `stock`; the rest default. The field order is
// the order of equality. Several fields hold small documents as text; their readers never fail
// and give an empty result for text they cannot read.
struct Product {
    QString id{};  // version-4 UUID; "custom-" ids are one-bill custom items
    QString name{};
    QString barcode{};
    QString barcodeType{};        // "ean13", "code128", "qr", or empty
    QString extraBarcodesJson{};  // JSON array of texts, written by encodeExtraBarcodes
    QString sku{};
    double price = 0;                    // selling price of one sales unit, rupees
    double purchasePrice = 0;            // cost of one retail unit, a weighted average kept by stock postings
    double mrp = 0;                      // up to 0.009 means no MRP
    double stock = 0;                    // on hand, in sales units
    std::optional<QString> imagePath{};  // none: no photo
    QString category = QStringLiteral("Grocery");
    QString hsnCode{};
    double gstRate = 0;                    // percent
    QString unit = QStringLiteral("pcs");  // sales unit
    QString purchaseUnit{};                // the pack it is bought in; empty when bought in sales units
    double unitsPerPurchase = 1;           // sales units in one purchase pack
    QString recipeJson{};                  // JSON array of {"productId", "qty"}, written by encodeRecipe
    std::int64_t reorderLevel = 5;
    std::int64_t minStock = 0;
    QString supplierName{};
    double itemDiscountPercent = 0;
    bool isActive = true;  // inactive items stay listed but are not found by a scan
    bool isFavourite = false;
    QString shortCode{};
    QString modifiersJson{};  // modifier groups, written by encodeModifiersJson
    QString brand{};
    QString attributesJson{};  // JSON object of text to text, written by ProductAttributes::encode
    QString notes{};

    // Barcode, extra barcodes and SKU, trimmed, without empty codes or repeats that differ only
    // in letter case (the first one stays as written).
    QStringList scanCodes() const;
    bool matchesScanCode(const QString& code) const;
    QStringList extraBarcodes() const;

    // The smaller of minStock and reorderLevel where both are set (1 or more), else the one
    // that is, else 5.
    std::int64_t effectiveReorderLevel() const;
    // Above 0 and not above the effective reorder level; 0 or less is out of stock, not low.
    bool isLowStock() const;

    bool hasPurchasePack() const;
    // Packs to sales units, for purchases entered in packs.
    double toRetailQty(double qty) const;
    // The unit cost stock is valued at where no better cost is known.
    double valuationCost() const;

    // Buy-X-get-Y from the attributes "scheme_buy" and "scheme_free" (whole numbers, else 0).
    std::int64_t schemeBuy() const;
    std::int64_t schemeFree() const;
    QtyScheme qtyScheme() const;
    // The quantity charged under qtyScheme().
    double schemeChargeableQty(double qty) const;

    std::vector<RecipeUse> recipeUses() const;
    AttributeMap attrMap() const;
    QString variantLabel() const;
    // The name, then " · " and the size-and-colour label when there is one.
    QString saleTitle() const;
    std::vector<ProductModifierGroup> modifiers() const;
    bool hasModifiers() const;

    static QStringList decodeExtraBarcodes(const QString& text);
    static QString encodeExtraBarcodes(const QStringList& codes);
    static QString encodeRecipe(const std::vector<RecipeUse>& uses);
    // The standard units, then `unit` when it is none of them (compared case-sensitively).
    static QStringList unitChoices(const QString& unit);
    // "Selling price cannot exceed MRP" when an MRP is set and the price is above it.
    static std::optional<QString> sellingAboveMrpMessage(double price, double mrp);

    friend bool operator==(const Product&, const Product&) = default;
};

}  // namespace morvane
