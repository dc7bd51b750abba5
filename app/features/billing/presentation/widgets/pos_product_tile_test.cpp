// The product tile's own rules: when it refuses an item, what its price line says, and when it
// shows the stock.
#include "features/billing/presentation/widgets/pos_product_tile.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "tests/support/fake_recipe_sales.h"

namespace morvane {
namespace {

// The id matches the one entered in the fake recipes below, and the default price has a fraction
// so that rounding shows: 49.6 reads as ₹50.
Product item(double stock, double price = 49.6, const QString& unit = QStringLiteral("pcs")) {
    return {.id = QStringLiteral("dal"), .name = QStringLiteral("Toor dal"), .price = price, .stock = stock, .unit = unit};
}

TEST(PosProductTileTest, OnlyAnEmptyShelfWhereOversellingIsBarredBlocksTheTile) {
    test::FakeRecipeSales recipes;
    recipes.recipeItems.insert(QStringLiteral("dal"));
    struct Case {
        const char* name;
        double stock;
        CounterStockRules rules;
        bool blocked;
    };
    // Only the first case meets every condition for blocking. Each of the others lifts one: a
    // recipe for the item, which counts even at a stock of -2, tracking switched off, overselling
    // allowed, or half a unit still on the shelf.
    const Case cases[] = {
        {"tracked, locked, none left", 0, {.tracksStock = true, .allowOversell = false}, true},
        {"made from a recipe", -2, {.tracksStock = true, .allowOversell = false, .recipes = &recipes}, false},
        {"stock not tracked", 0, {.tracksStock = false, .allowOversell = false}, false},
        {"overselling allowed", 0, {.tracksStock = true, .allowOversell = true}, false},
        {"some left", 0.5, {.tracksStock = true, .allowOversell = false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int adds = 0;
        PosProductTile tile({.product = item(c.stock), .pictureExtent = 150, .rules = c.rules, .onAdd = [&adds] { ++adds; }});
        tile.resize(160, 200);
        tile.show();
        EXPECT_EQ(tile.isBlocked(), c.blocked);
        EXPECT_EQ(tile.findChild<QLabel*>(QStringLiteral("tileOutOfStock")) != nullptr, c.blocked);
        EXPECT_EQ(tile.findChild<QAbstractButton*>(QStringLiteral("tilePlus")) != nullptr, !c.blocked);
        // The click is sent to the tile itself and not to its plus button, so it proves the path
        // through press and release. A blocked tile must swallow it, leaving the count at 0.
        QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(80, 180));
        EXPECT_EQ(adds, c.blocked ? 0 : 1);
    }
}

TEST(PosProductTileTest, ThePriceIsInWholeRupeesAfterTheQuantityOnTheBill) {
    EXPECT_EQ(PosProductTile::priceLine(item(5), 0), QStringLiteral("₹50"));
    // The quantity stands without its unit, even for an item sold by the kg.
    EXPECT_EQ(PosProductTile::priceLine(item(5, 120, QStringLiteral("kg")), 1.5), QStringLiteral("1.5 · ₹120"));
    double decremented = 0;
    // The minus button exists only because the quantity is above zero, and its click must report
    // that same 2.
    PosProductTile onBill({.product = item(5), .qtyOnBill = 2, .onDecrement = [&](double qty) { decremented = qty; }});
    QTest::mouseClick(onBill.findChild<QAbstractButton*>(QStringLiteral("tileMinus")), Qt::LeftButton);
    EXPECT_EQ(decremented, 2);
}

TEST(PosProductTileTest, TheStockLineNeedsTrackedStockAndTheShopsSwitch) {
    // The cases are tracking, the shop's switch and whether the line is expected: either one alone
    // must leave the label out altogether, not merely empty.
    for (const auto& [tracks, shows, line] : {std::tuple{true, true, true}, {true, false, false}, {false, true, false}}) {
        PosProductTile tile({.product = item(7), .rules = {.tracksStock = tracks, .showStockOnBill = shows}});
        auto* stock = tile.findChild<QLabel*>(QStringLiteral("tileStock"));
        EXPECT_EQ(stock != nullptr, line);
        if (stock) {
            EXPECT_EQ(stock->text(), QStringLiteral("Stock 7"));
        }
    }
}

}  // namespace
}  // namespace morvane
