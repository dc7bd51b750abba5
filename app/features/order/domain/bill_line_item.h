// One line of a saved bill, and the titles receipts and screens give it.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace morvane {

struct BillLineItem {
    QString productId{};  // "custom-..." for custom items without stock
    QString name{};       // at the time of sale
    QString barcode{};    // at the time of sale
    double price = 0;     // unit selling price
    double quantity = 0;
    QString note{};  // kitchen or packing note
    std::optional<QString> imagePath{};
    QString hsnCode{};
    double gstRate = 0;  // percent
    double discountPercent = 0;
    double returnedQty = 0;  // already returned
    double mrp = 0;          // per unit
    QString batchNo{};
    std::int64_t expiryMs = 0;  // of the batch sold; 0 = none
    QString serialNumber{};
    QString unit{};  // empty: the product's unit
    QString variantLabel{};

    // The unit price after the line discount (clamped to 0..100 percent).
    double unitNet() const;
    // The name, with the variant label after " · " when there is one.
    QString saleTitle() const;

    bool operator==(const BillLineItem&) const = default;
};

// The catalogue item's variant label for a product id ("" when there is none); it may throw.
using CatalogVariantLookup = std::function<QString(const QString& productId)>;

// The line's title: the name with its variant label, taken from the catalogue when the line has
// none (lines saved before they kept the label), and the note in brackets when `withNote`.
QString billLineTitle(const BillLineItem& line, const CatalogVariantLookup& catalogVariant,
                      bool withNote = false);

}  // namespace morvane
