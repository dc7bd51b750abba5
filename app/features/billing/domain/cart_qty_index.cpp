// Per-product quantities of a cart.
#include "features/billing/domain/cart_qty_index.h"

#include <algorithm>
#include <cmath>

namespace morvane {

CartQtyIndex CartQtyIndex::fromCart(const QList<CartItem>& cart) {
    CartQtyIndex index;
    for (const CartItem& item : cart) index.m_qtyByProduct[item.product.id] += item.quantity;
    return index;
}

double CartQtyIndex::qtyOf(const QString& productId) const {
    return m_qtyByProduct.value(productId, 0);
}

bool CartQtyIndex::sameQtys(const QList<CartItem>& a, const QList<CartItem>& b) {
    // States copied without a cart change share the list; that is the common case on every
    // rebuild, and needs no walk.
    if (a.constData() == b.constData() && a.size() == b.size()) return true;
    if (a.size() != b.size()) return false;
    QHash<QString, double> difference;
    for (const CartItem& item : a) difference[item.product.id] += item.quantity;
    for (const CartItem& item : b) difference[item.product.id] -= item.quantity;
    return std::all_of(difference.cbegin(), difference.cend(),
                       [](double left) { return std::fabs(left) <= kQtyTolerance; });
}

}  // namespace morvane
