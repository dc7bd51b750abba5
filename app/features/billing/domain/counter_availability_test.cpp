#include "features/billing/domain/counter_availability.h"

#include <gtest/gtest.h>

#include "features/product/domain/product.h"
#include "tests/support/fake_recipe_sales.h"

namespace morvane {
namespace {

TEST(CounterAvailabilityTest, OnlyAnEmptyTrackedItemThatMayNotOversellIsOutOfStock) {
    struct Case {
        double stock;
        bool tracksStock;
        bool allowOversell;
        bool fromRecipe;
        bool outOfStock;
    };
    const Case cases[] = {
        {0, true, false, false, true},    // nothing left
        {-2, true, false, false, true},   // oversold earlier, still barred
        {0.5, true, false, false, false}, // half a kilo left is stock
        {0, false, false, false, false},  // stock not tracked
        {0, true, true, false, false},    // overselling allowed
        {0, true, false, true, false},    // made from ingredients at the sale
    };
    for (const Case& c : cases) {
        Product product;
        product.id = QStringLiteral("p1");
        product.stock = c.stock;
        test::FakeRecipeSales recipes;
        if (c.fromRecipe) recipes.recipeItems.insert(product.id);
        EXPECT_EQ(isOutOfStockOnCounter(product, c.tracksStock, c.allowOversell, &recipes), c.outOfStock)
            << c.stock << " tracked " << c.tracksStock << " oversell " << c.allowOversell << " recipe " << c.fromRecipe;
    }
}

}  // namespace
}  // namespace morvane
