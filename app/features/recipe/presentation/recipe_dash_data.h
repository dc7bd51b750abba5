// The ten figures at the top of the recipe home screen.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>

#include "features/inventory/data/stock_movement_model.h"
#include "features/product/domain/product.h"
#include "features/recipe/domain/recipe_doc.h"

namespace morvane {

class RecipeStore;

struct RecipeDashData {
    int recipes = 0;
    int active = 0;
    int noCost = 0;
    int noIngredients = 0;
    int missingRecipe = 0;
    double todayConsumption = 0;
    double todayWastage = 0;
    int lowStock = 0;
    int prepStock = 0;
    int varianceLines = 0;

    // `midnightMs`: the start of today, local time.
    static RecipeDashData build(const QList<RecipeDoc>& recipes, const QList<Product>& products,
                                const QList<StockMovementModel>& wastage, const RecipeStore& store,
                                std::int64_t midnightMs);
};

// The menu items that an active recipe sells.
QSet<QString> activeMenuItems(const QList<RecipeDoc>& recipes);
// A wastage movement's value: its own unit cost, else the product's purchase price now.
double wastageValue(const StockMovementModel& movement, const RecipeStore& store);
// The product of that id; none when no such product.
const Product* productById(const QList<Product>& products, const QString& id);
// The price of a recipe's menu item; 0 when it has none.
double menuPriceOf(const RecipeDoc& recipe, const QList<Product>& products);
// By name, case aside.
QList<Product> sortedByName(QList<Product> products);
// Today's midnight, local time, for the clock's now.
std::int64_t localMidnightMs(std::int64_t nowMs);

}  // namespace morvane
