// In-cart quantities per product, and when two carts count as showing the same quantities.
#include "features/billing/domain/cart_qty_index.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The unit is "kg" so that fromProduct keeps 0.5; pieces would be rounded to a whole number.
CartItem lineOf(const char* productId, double quantity, const char* note = "") {
    Product product;
    product.id = QString::fromUtf8(productId);
    product.unit = QStringLiteral("kg");
    return CartItem::fromProduct(product, QString::fromUtf8(note), quantity);
}

TEST(CartQtyIndex, SumsTheLinesOfOneProduct) {
    // The two tea lines differ in their note but share the product id, so they add up to 3.
    const CartQtyIndex index = CartQtyIndex::fromCart({lineOf("tea", 1), lineOf("tea", 2, "hot"), lineOf("rice", 0.5)});
    EXPECT_EQ(index.qtyOf(QStringLiteral("tea")), 3);
    EXPECT_EQ(index.qtyOf(QStringLiteral("rice")), 0.5);
    EXPECT_EQ(index.qtyOf(QStringLiteral("milk")), 0);
}

TEST(CartQtyIndex, SameQuantitiesInAnyOrderButNotALineSplitInTwo) {
    const QList<CartItem> cart{lineOf("tea", 2), lineOf("rice", 0.5)};
    // The same list on both sides takes the shortcut for shared data; the swapped list in the next
    // check has to be compared product by product.
    EXPECT_TRUE(CartQtyIndex::sameQtys(cart, cart));
    EXPECT_TRUE(CartQtyIndex::sameQtys(cart, {cart[1], cart[0]}));
    // A price or note change alone keeps the grid as it is.
    EXPECT_TRUE(CartQtyIndex::sameQtys(cart, {cart[0].copyWith({.note = QStringLiteral("x"), .priceOverride = 9}),
                                              cart[1]}));
    // copyWith does not round, so the extra 5e-8 reaches the comparison and falls within the
    // tolerance of 1e-7; the 0.001 below does not.
    EXPECT_TRUE(CartQtyIndex::sameQtys(cart, {cart[0].copyWith({.quantity = 2 + 5e-8}), cart[1]}));
    EXPECT_FALSE(CartQtyIndex::sameQtys(cart, {cart[0].copyWith({.quantity = 2.001}), cart[1]}));
    // Tea still sums to 2, but three lines against two are refused by the size check before any
    // quantity is compared.
    EXPECT_FALSE(CartQtyIndex::sameQtys(cart, {lineOf("tea", 1), lineOf("tea", 1), cart[1]}));
    // Both carts have two lines, yet tea is left at +2 and milk at -2.
    EXPECT_FALSE(CartQtyIndex::sameQtys(cart, {lineOf("milk", 2), cart[1]}));
}

}  // namespace
}  // namespace morvane
