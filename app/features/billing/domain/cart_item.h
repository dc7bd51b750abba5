// One line of the sale in progress: the product sold, its quantity and the cashier's choices for it.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "features/product/domain/product.h"

namespace morvane {

struct CartItemChanges;

// A line's offer as read from its product's attributes, read again only when that text changes:
// the bill is recomputed on every change of the sale, and reading the attributes is most of what
// it costs. It takes no part in the line's equality. Lines live on the UI thread, which alone
// fills it.
class QtySchemeCache {
public:
    QtyScheme of(const Product& product) const;

    friend bool operator==(const QtySchemeCache&, const QtySchemeCache&) { return true; }

private:
    mutable QString m_readFrom{};  // the attributes text of the last read
    mutable std::optional<QtyScheme> m_scheme{};
};

// Immutable in use: the sale engine replaces a line with a changed copy (copyWith). The field
// order is the order of equality.
struct CartItem {
    QString lineId{};  // random version-4 UUID; kept for the life of the line
    Product product{};  // a copy as the engine last read it; its stock is what this sale may take
    double quantity = 0;  // in the product's unit; above 0 while in a cart
    QString note{};       // kitchen or packing note, or the chosen modifiers; part of the merge key
    double discountPercent = 0;            // line discount; the money getters clamp it to 0..100
    std::optional<double> priceOverride{};  // unit price for this bill only; none: product.price
    QString serialNumber{};
    QString lotId{};  // the batch lot to sell from; empty: none preferred
    QString batchNo{};
    std::int64_t expiryMs = 0;  // of that lot, epoch milliseconds; 0: none
    double lotMrp = 0;          // printed on that lot; 0: the product's MRP
    double lotPrice = 0;        // that lot's own price, where the line was given it; 0: none
    QtySchemeCache scheme{};

    // A new line with a fresh id and the product's own line discount. The note is taken as it is
    // (callers trim it); the quantity is rounded for the product's unit.
    static CartItem fromProduct(const Product& product, const QString& note, double quantity);

    // Every given value replaces the old one; the line id always stays. Only
    // `clearPriceOverride` removes an override, even when a new one is given with it. The
    // quantity is taken as given, not rounded.
    CartItem copyWith(const CartItemChanges& changes) const;

    // Lines with the same key are one line: adding the same product again adds to its quantity.
    // "p1::extra spicy::::" or "p1::::L7::45.0": the note trimmed, the override in its shortest
    // form with a point, so 45 and 45.0 are the same line.
    static QString mergeKeyFor(const QString& lotId, const QString& note, std::optional<double> priceOverride,
                               const QString& productId);
    QString mergeKey() const;

    // Money of the line: the unit price after the line discount, the quantity paid for under the
    // product's buy-X-get-Y scheme (free units stay in `quantity` for stock), and their product.
    // None of them is rounded.
    double unitNet() const;
    double chargeableQty() const;
    double total() const;
    // Whether the line sells at its lot's own price rather than the item's or a typed one.
    bool sellsAtLotPrice() const;

    bool operator==(const CartItem&) const = default;
};

// The values a copyWith replaces; absent means keep.
struct CartItemChanges {
    std::optional<Product> product{};
    std::optional<double> quantity{};
    std::optional<QString> note{};
    std::optional<double> discountPercent{};
    std::optional<double> priceOverride{};
    std::optional<QString> serialNumber{};
    std::optional<QString> lotId{};
    std::optional<QString> batchNo{};
    std::optional<std::int64_t> expiryMs{};
    std::optional<double> lotMrp{};
    std::optional<double> lotPrice{};
    bool clearPriceOverride = false;
};

}  // namespace morvane
