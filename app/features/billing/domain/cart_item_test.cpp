// Cart lines: new lines, copies, the merge key that decides when an addition joins a line, and a
// line's money.
#include "features/billing/domain/cart_item.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace morvane {
namespace {

// Makes a product counted in pieces at 100 unless told otherwise. The unit matters to the tests
// because fromProduct rounds the quantity by it: 2.5 "pcs" becomes 3, while 1.2346 "kg" becomes
// 1.235.
Product product(const char* id = "p1", double price = 100, const char* unit = "pcs") {
    Product p;
    p.id = QString::fromUtf8(id);
    p.name = QStringLiteral("Tea");
    p.price = price;
    p.unit = QString::fromUtf8(unit);
    return p;
}

// The key joins product id, note, lot id and override with "::" and keeps empty parts, so
// "p1::extra spicy::::" has a note but neither lot nor override. mergeKeyFor takes its arguments
// in another order: lot, note, override, product id.
TEST(CartItem, MergeKeyTrimsTheNoteAndWritesTheOverrideInOneForm) {
    struct Case {
        const char* name;
        const char* lotId;
        const char* note;
        std::optional<double> priceOverride;
        const char* key;
    };
    const Case cases[] = {
        {"note typed with spaces", "", "  extra spicy ", std::nullopt, "p1::extra spicy::::"},
        {"lot and whole override", "L7", "", 45, "p1::::L7::45.0"},
        {"45.0 is the same as 45", "L7", "", 45.0, "p1::::L7::45.0"},
        {"fraction kept", "", "", 12.5, "p1::::::12.5"},
        {"space inside the note stays", "", "extra  spicy", std::nullopt, "p1::extra  spicy::::"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CartItem::mergeKeyFor(QString::fromUtf8(c.lotId), QString::fromUtf8(c.note), c.priceOverride,
                                        QStringLiteral("p1")),
                  QString::fromUtf8(c.key));
    }
    // An override of 45 and none are two lines of the same product.
    EXPECT_NE(CartItem::mergeKeyFor({}, {}, 45, QStringLiteral("p1")),
              CartItem::mergeKeyFor({}, {}, std::nullopt, QStringLiteral("p1")));

    // fromProduct keeps the spaces around the note, so mergeKey has to trim by itself to match a
    // key built from a trimmed note. The closing "::" stands before the empty override.
    CartItem line = CartItem::fromProduct(product(), QStringLiteral(" less sugar "), 1);
    line.lotId = QStringLiteral("L7");
    EXPECT_EQ(line.mergeKey(), QStringLiteral("p1::less sugar::L7::"));
}

TEST(CartItem, FromProductRoundsForTheUnitAndTakesTheItemDiscount) {
    Product tea = product("p1", 100, "pcs");
    tea.itemDiscountPercent = 5;
    // Pieces are sold whole, so 2.5 is expected as 3.
    const CartItem line = CartItem::fromProduct(tea, QStringLiteral(" note "), 2.5);

    EXPECT_EQ(line.quantity, 3);
    EXPECT_EQ(line.note, QStringLiteral(" note "));  // callers trim
    EXPECT_EQ(line.discountPercent, 5);
    EXPECT_EQ(line.priceOverride, std::nullopt);
    // A line id that is no UUID text would parse to a null QUuid and fail here, so this checks
    // both the form and that the id is a random one.
    EXPECT_EQ(QUuid(line.lineId).version(), QUuid::Random);
    // A weighed unit keeps three decimals.
    EXPECT_EQ(CartItem::fromProduct(product("p2", 10, "kg"), {}, 1.2346).quantity, 1.235);

    // Equal fields but another identity: two lines, not one.
    EXPECT_NE(CartItem::fromProduct(tea, {}, 1), CartItem::fromProduct(tea, {}, 1));
}

TEST(CartItem, CopyReplacesOnlyWhatIsGivenAndClearingTheOverrideWins) {
    CartItem line = CartItem::fromProduct(product(), QStringLiteral("hot"), 2);
    line.priceOverride = 40;

    // With both a new override and the clear flag given, the flag decides and the 50 is dropped.
    const CartItem cleared = line.copyWith({.priceOverride = 50, .clearPriceOverride = true});
    EXPECT_EQ(cleared.priceOverride, std::nullopt);

    // Fields left out of the braces keep the line's values, as the checks on id, override and note
    // show.
    const CartItem copy = line.copyWith({.quantity = 2.0004, .serialNumber = QStringLiteral("SN1")});
    EXPECT_EQ(copy.quantity, 2.0004);  // not rounded: only fromProduct rounds
    EXPECT_EQ(copy.serialNumber, QStringLiteral("SN1"));
    EXPECT_EQ(copy.lineId, line.lineId);
    EXPECT_EQ(copy.priceOverride, 40);
    EXPECT_EQ(copy.note, QStringLiteral("hot"));

    // Equality takes in the line id, so this also proves that an empty change does not give the
    // copy a new identity.
    EXPECT_EQ(line.copyWith({}), line);
}

// The net unit price is the override, or else the product's price, less the discount held within 0
// to 100; the total is that times the chargeable quantity. With an override of 50 and 10 percent
// off, a unit is 45 and two cost 90, whatever the product's own 10.
TEST(CartItem, MoneyFollowsOverrideClampedDiscountAndScheme) {
    Product offer = product("p1", 10);
    // The scheme's numbers are JSON strings here, not JSON numbers. Buying 2 with 1 free makes
    // groups of 3, and only a full group frees a unit: 4.5 holds one group and charges 3.5, 6
    // holds two and charges 4.
    offer.attributesJson = QStringLiteral(R"({"scheme_buy":"2","scheme_free":"1"})");
    struct Case {
        const char* name;
        Product product;
        double quantity;
        double discountPercent;
        std::optional<double> priceOverride;
        double unitNet;
        double chargeable;
        double total;
    };
    const Case cases[] = {
        {"plain", product("p1", 10), 3, 0, std::nullopt, 10, 3, 30},
        {"override and discount", product("p1", 10), 2, 10, 50, 45, 2, 90},
        {"discount of 100 costs nothing", product("p1", 10), 2, 100, std::nullopt, 0, 2, 0},
        {"discount above 100 counts as 100", product("p1", 10), 2, 150, std::nullopt, 0, 2, 0},
        {"negative discount counts as none", product("p1", 10), 2, -5, std::nullopt, 10, 2, 20},
        {"buy 2 get 1: 3 units charge 2", offer, 3, 0, std::nullopt, 10, 2, 20},
        {"buy 2 get 1: 4.5 units charge 3.5", offer, 4.5, 0, std::nullopt, 10, 3.5, 35},
        {"buy 2 get 1: 6 units charge 4", offer, 6, 0, std::nullopt, 10, 4, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The quantity goes in through copyWith because fromProduct would round 4.5 pieces to a
        // whole number and the fractional case would be lost.
        CartItem line = CartItem::fromProduct(c.product, {}, 1)
                            .copyWith({.quantity = c.quantity, .discountPercent = c.discountPercent,
                                       .priceOverride = c.priceOverride});
        EXPECT_DOUBLE_EQ(line.unitNet(), c.unitNet);
        EXPECT_DOUBLE_EQ(line.chargeableQty(), c.chargeable);
        EXPECT_DOUBLE_EQ(line.total(), c.total);
        EXPECT_EQ(line.quantity, c.quantity);  // free units stay for stock
    }
}

// A line keeps the offer it read last; a product whose offer changed under it must not be
// charged by the old one, however the new product reached the line.
TEST(CartItem, AnOfferReadOnceFollowsTheProductWhenItsAttributesChange) {
    Product offer = product("p1", 10);
    offer.attributesJson = QStringLiteral(R"({"scheme_buy":"2","scheme_free":"1"})");
    const CartItem line = CartItem::fromProduct(offer, {}, 3);
    // Asking for the total first makes the line read its offer, so the copies below start from a
    // line that already knows the old one: 3 units, 2 charged at 10.
    ASSERT_DOUBLE_EQ(line.total(), 20);

    Product ended = offer;
    ended.attributesJson = QStringLiteral(R"({"size":"M"})");
    EXPECT_DOUBLE_EQ(line.copyWith({.product = ended}).total(), 30);
    // Writing to the field bypasses copyWith, so the line itself has to notice that the attributes
    // are no longer those it read.
    CartItem assigned = line;
    assigned.product = ended;
    EXPECT_DOUBLE_EQ(assigned.total(), 30);

    // The old offer would also give 20 for 3 units, but this line last read the product without an
    // offer and cost 30, so 20 here shows that it read the attributes again.
    Product richer = offer;
    richer.attributesJson = QStringLiteral(R"({"scheme_buy":"1","scheme_free":"1"})");
    assigned.product = richer;
    EXPECT_DOUBLE_EQ(assigned.total(), 20);  // 3 units, one given away
    EXPECT_EQ(assigned, line.copyWith({.product = richer}));  // what was read is not part of the line
}

}  // namespace
}  // namespace morvane
