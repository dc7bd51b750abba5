// Merging an addition into the cart.
#include "features/billing/domain/cart_merge.h"

#include <algorithm>

namespace morvane {

QList<CartItem> mergeIntoCart(const QList<CartItem>& cart, const CartAddition& addition) {
    // Trimmed here because fromProduct stores the note as given, and a note of blanks must count
    // as empty when a line is joined below.
    const QString note = addition.note.trimmed();
    const QString key = CartItem::mergeKeyFor(addition.lotId, note, addition.priceOverride, addition.product.id);
    QList<CartItem> merged = cart;
    // The non-const begin() detaches the copied list from the caller's, so writing through the
    // iterator leaves `cart` as it was.
    const auto same = std::find_if(merged.begin(), merged.end(), [&](const CartItem& line) { return line.mergeKey() == key; });
    if (same != merged.end()) {
        *same = same->copyWith({.product = addition.product,
                                .quantity = same->quantity + addition.quantity,
                                .note = note.isEmpty() ? same->note : note});
        return merged;
    }
    CartItem line = CartItem::fromProduct(addition.product, note, addition.quantity);
    // A discount that was not given leaves the one fromProduct took from the product, while a
    // given 0 replaces it. The lot and the override must be set here, or the line's own key would
    // differ from `key` and the next equal addition would not find it.
    merged << line.copyWith({.discountPercent = addition.discountPercent,
                             .priceOverride = addition.priceOverride,
                             .serialNumber = addition.serialNumber,
                             .lotId = addition.lotId,
                             .batchNo = addition.batchNo,
                             .expiryMs = addition.expiryMs,
                             .lotMrp = addition.lotMrp,
                             .lotPrice = addition.lotPrice});
    return merged;
}

}  // namespace morvane
