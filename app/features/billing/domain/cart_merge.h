// Adding a product to the cart: an addition with the same merge key joins the existing line,
// anything else becomes a new line at the end.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

#include "features/billing/domain/cart_item.h"

namespace morvane {

// What the cashier adds, after the stock checks of the sale engine.
struct CartAddition {
    Product product{};  // with the live stock the sale may take
    double quantity = 0;
    QString note{};
    std::optional<double> priceOverride{};
    std::optional<double> discountPercent{};  // none: the product's own line discount
    QString serialNumber{};
    QString lotId{};
    QString batchNo{};
    std::int64_t expiryMs = 0;
    double lotMrp = 0;
    double lotPrice = 0;  // the lot's own price the addition is priced at; 0: none
};

// The cart with the addition merged into the first line of the same key (its quantity raised,
// the product refreshed, the note replaced only by a non-blank one; its id, discount, serial,
// lot and place kept), or appended as a new line. Serial numbers and discounts are not part of
// the key, so additions that differ only in them share the first line's.
QList<CartItem> mergeIntoCart(const QList<CartItem>& cart, const CartAddition& addition);

}  // namespace morvane
