/*
 * Decides whether a counter shows an item as sold out, testing the flags and the stock figure
 * first so that the recipes are asked only about a tracked, empty item that may not be oversold.
 */
#include "features/billing/domain/counter_availability.h"

#include "features/inventory/domain/recipe_sale_lookup.h"
#include "features/product/domain/product.h"

namespace morvane {

bool sellsFromRecipe(const RecipeSaleLookup* recipes, const QString& productId) {
    return recipes && (!recipes->recipesAtHand() || recipes->sellsFromRecipe(productId));
}

bool isOutOfStockOnCounter(const Product& product, bool tracksStock, bool allowOversell,
                           const RecipeSaleLookup* recipes) {
    return tracksStock && !allowOversell && product.stock <= 0 && !sellsFromRecipe(recipes, product.id);
}

}  // namespace morvane
