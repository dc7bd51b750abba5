// How much of each product the sale in progress holds, for tiles that show in-cart counts.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "features/billing/domain/cart_item.h"

namespace morvane {

// Built once from a cart and never changed; lines of one product are summed.
class CartQtyIndex final {
public:
    // Quantities of two carts are the same within this.
    static constexpr double kQtyTolerance = 1e-7;

    static CartQtyIndex fromCart(const QList<CartItem>& cart);

    // 0 for a product that is not in the cart.
    double qtyOf(const QString& productId) const;

    // Whether counter grids can keep what they show: the very same list, or as many lines with
    // the same quantity per product (order, price, note and discount do not matter). A line
    // split in two counts as a change.
    static bool sameQtys(const QList<CartItem>& a, const QList<CartItem>& b);

private:
    QHash<QString, double> m_qtyByProduct;
};

}  // namespace morvane
