// Whether a counter may offer an item: every catalogue tile of the counters asks this one rule.
#pragma once

#include <QString>

namespace morvane {

struct Product;
class RecipeSaleLookup;

// The item is made from ingredients at the sale; never so without a look-up (`recipes` null).
// While the recipes are still being found after an update, any item may be: the counter then
// leaves its stock to the save, which checks it once they are found, and never waits for them.
bool sellsFromRecipe(const RecipeSaleLookup* recipes, const QString& productId);

// Out of stock only when stock is tracked, overselling is barred, nothing is left and the item is
// not made from ingredients at the sale (those count as available whatever their own stock).
bool isOutOfStockOnCounter(const Product& product, bool tracksStock, bool allowOversell,
                           const RecipeSaleLookup* recipes);

}  // namespace morvane
