// Additions that join an existing cart line and those that start a new one.
#include "features/billing/domain/cart_merge.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The stock can be varied so that a test can tell which addition's product a merged line ended up
// with.
Product tea(double stock = 10) {
    Product p;
    p.id = QStringLiteral("tea");
    p.price = 20;
    p.stock = stock;
    return p;
}

// One unit of tea; the fields not named keep their defaults, so no discount is given and the
// serial number is empty.
CartAddition addition(const char* note, std::optional<double> priceOverride = std::nullopt, const char* lotId = "") {
    return {.product = tea(), .quantity = 1, .note = QString::fromUtf8(note), .priceOverride = priceOverride,
            .lotId = QString::fromUtf8(lotId)};
}

TEST(CartMerge, SameKeyRaisesTheQuantityOfTheFirstMatchingLine) {
    CartAddition first = addition("extra spicy");
    first.serialNumber = QStringLiteral("SN1");
    first.discountPercent = 10;
    // The line with an override of 30 comes first, so the search has to pass over a line of the
    // same product before it reaches the match at position 1.
    const QList<CartItem> cart = mergeIntoCart(mergeIntoCart({}, addition("", 30)), first);

    // Differs from `first` in the spaces around the note, the stock, the quantity, the serial
    // number and the discount. None of these enters the key, so it still joins: 1 + 2 gives 3,
    // with the new stock but the old serial number and discount.
    CartAddition again = addition("  extra spicy  ");
    again.product = tea(4);  // the live stock of this addition
    again.quantity = 2;
    again.serialNumber = QStringLiteral("SN2");
    again.discountPercent = 50;
    const QList<CartItem> merged = mergeIntoCart(cart, again);

    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0], cart[0]);
    EXPECT_EQ(merged[1].lineId, cart[1].lineId);
    EXPECT_EQ(merged[1].quantity, 3);
    EXPECT_EQ(merged[1].product.stock, 4);
    EXPECT_EQ(merged[1].serialNumber, QStringLiteral("SN1"));
    EXPECT_EQ(merged[1].discountPercent, 10);
    EXPECT_EQ(merged[1].note, QStringLiteral("extra spicy"));
}

TEST(CartMerge, ADifferentNoteLotOrOverrideStartsANewLine) {
    const QList<CartItem> cart = mergeIntoCart({}, addition("hot"));
    // Each addition differs from the "hot" line in one part of the key. The last shows that a
    // blank note is a key of its own and does not join a line that has a note.
    for (const CartAddition& other :
         {addition("hot milk"), addition("hot", 45), addition("hot", std::nullopt, "L7"), addition("")}) {
        // Merges into the original one-line cart each time, so the expected size stays 2 through
        // the loop.
        const QList<CartItem> more = mergeIntoCart(cart, other);
        ASSERT_EQ(more.size(), 2);
        EXPECT_EQ(more[1].priceOverride, other.priceOverride);
        EXPECT_EQ(more[1].lotId, other.lotId);
    }
    // 45 and 45.0 are one price.
    EXPECT_EQ(mergeIntoCart(mergeIntoCart({}, addition("", 45)), addition("", 45.0)).size(), 1);
}

TEST(CartMerge, ANewLineTakesTheProductDiscountUnlessOneIsGiven) {
    Product discounted = tea();
    discounted.itemDiscountPercent = 5;
    CartAddition plain{.product = discounted, .quantity = 2};
    EXPECT_EQ(mergeIntoCart({}, plain)[0].discountPercent, 5);
    // A given 0 is a value and not an absence, so it beats the product's 5 percent.
    plain.discountPercent = 0;
    EXPECT_EQ(mergeIntoCart({}, plain)[0].discountPercent, 0);
}

}  // namespace
}  // namespace morvane
