/*
 * Works out the recipe dashboard's figures from lists handed in and from the recipe store, along
 * with small helpers for prices, wastage values and sorting. RecipeDashData::build makes one pass
 * each over recipes, products, changed documents, wastage, batches and the latest count, adding to
 * counters that start afresh on every call. The caller supplies midnight, which localMidnightMs
 * derives from a given time, so build itself reads no clock.
 */
#include "features/recipe/presentation/recipe_dash_data.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

#include "features/recipe/data/recipe_store.h"
#include "features/recipe/domain/recipe_engine.h"
#include "features/recipe/domain/uom.h"

namespace morvane {

// A set, so several active recipes for one menu item count as one. Drafts and archived recipes do
// not cover an item.
QSet<QString> activeMenuItems(const QList<RecipeDoc>& recipes) {
    QSet<QString> menu;
    for (const RecipeDoc& recipe : recipes)
        if (recipe.status == RecipeStatus::active && !recipe.menuItemId.isEmpty()) menu.insert(recipe.menuItemId);
    return menu;
}

// Prefers the cost recorded with the movement, and falls back on the product's present cost when
// that is not positive: 0.5 kg at 40 gives 20. An unknown product is worth 0.
double wastageValue(const StockMovementModel& movement, const RecipeStore& store) {
    double unitCost = movement.unitCost;
    if (!(unitCost > 0)) {
        const std::optional<IngredientSnap> product = store.ingredient(movement.productId);
        unitCost = product ? product->unitCost : 0.0;
    }
    return movement.quantity * unitCost;
}

// The pointer leads into the caller's list, so it holds only while that list lives unchanged.
const Product* productById(const QList<Product>& products, const QString& id) {
    for (const Product& product : products)
        if (product.id == id) return &product;
    return nullptr;
}

double menuPriceOf(const RecipeDoc& recipe, const QList<Product>& products) {
    const Product* menu = productById(products, recipe.menuItemId);
    return menu ? menu->price : 0.0;
}

QList<Product> sortedByName(QList<Product> products) {
    // Case is ignored, and products whose names are then equal keep the order they came in.
    std::stable_sort(products.begin(), products.end(),
                     [](const Product& a, const Product& b) { return a.name.toLower() < b.name.toLower(); });
    return products;
}

// Built from the local date and 00:00 and not by subtracting hours, as a day on which the clocks
// change is not 24 hours long.
std::int64_t localMidnightMs(std::int64_t nowMs) {
    return QDateTime(QDateTime::fromMSecsSinceEpoch(nowMs).date(), QTime(0, 0)).toMSecsSinceEpoch();
}

RecipeDashData RecipeDashData::build(const QList<RecipeDoc>& recipes, const QList<Product>& products,
                                     const QList<StockMovementModel>& wastage, const RecipeStore& store,
                                     std::int64_t midnightMs) {
    RecipeDashData data;
    const QSet<QString> menu = activeMenuItems(recipes);
    const IngredientLookup ingredient = store.ingredientLookup();
    data.recipes = static_cast<int>(recipes.size());
    for (const RecipeDoc& recipe : recipes) {
        const bool active = recipe.status == RecipeStatus::active;
        if (active) ++data.active;
        const std::optional<RecipeVersion> version = recipe.activeVersion();
        if (version && !version->ingredients.isEmpty()) {
            // Anything up to 0.009 counts as no cost, so 0.005 is counted and 0.02 is not. Only
            // active recipes are judged, here and in the branch below.
            if (active && RecipeEngine::costOf(recipe, recipes, *version, ingredient).cost <= 0.009) ++data.noCost;
        } else if (active) {
            ++data.noIngredients;
        }
    }
    for (const Product& product : products) {
        if (!product.isActive) continue;
        // An item counts as missing only if it has a price, no active recipe and no recipe uses of
        // its own: one at 60 counts, one at 0 does not.
        if (!menu.contains(product.id) && product.recipeUses().empty() && product.price > 0) ++data.missingRecipe;
        // One test with "or", so a product that is both low and sold from a recipe without stock
        // counts once.
        if (product.isLowStock() || (product.stock <= 0 && menu.contains(product.id))) ++data.lowStock;
    }
    // Only what changed since midnight can have been made since then.
    for (const RecipeStore::Json& doc : store.changedSince(midnightMs)) {
        // An absent field reads as null, which equals neither text, so the document is skipped.
        // Reversals are skipped too and do not lower the figure.
        if (doc.value("kind", RecipeStore::Json()) != "consumption" ||
            doc.value("sourceType", RecipeStore::Json()) != "SALE")
            continue;
        // An older document may have been changed today, so its creation time decides. A missing
        // time reads as 0, which is before midnight and leaves the document out.
        const RecipeStore::Json created = doc.value("createdAtMs", RecipeStore::Json(0));
        if (!created.is_number() || created.get<double>() < static_cast<double>(midnightMs)) continue;
        const RecipeStore::Json items = doc.value("items", RecipeStore::Json::array());
        if (!items.is_array()) continue;
        for (const RecipeStore::Json& item : items)
            if (item.is_object()) data.todayConsumption += ConsumptionItem::fromJson(item).cost;
    }
    for (const StockMovementModel& movement : wastage)
        if (movement.createdAt >= midnightMs) data.todayWastage += wastageValue(movement, store);
    for (const RecipeBatch& batch : store.batches())
        if (batch.remainingQty > Uom::kZero) ++data.prepStock;
    // Rounded first, so floating-point residue is not taken for a variance. The absolute value
    // counts a surplus as well as a shortage.
    for (const StockCountItem& item : store.latestCount())
        if (std::abs(Uom::roundQty(item.physical - item.theoretical)) > Uom::kZero) ++data.varianceLines;
    return data;
}

}  // namespace morvane
