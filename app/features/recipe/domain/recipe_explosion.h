// What the recipe engine works with and hands back: ingredient snapshots of products, the recipes
// picked for a sale, the exploded ingredients of a sale or a batch, costings and reversal plans.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

#include "features/recipe/domain/consumption_item.h"
#include "features/recipe/domain/recipe_doc.h"

namespace morvane {

// One product seen as an ingredient: id, name and unit as the product stores them.
struct IngredientSnap {
    QString ingredientId{};
    QString name{};
    QString unit{};
    double unitCost = 0.0;  // the purchase price; 0 when not above 0
    double stock = 0.0;
    bool active = true;
};

// The ingredient snapshot of a product id; none when no such product.
using IngredientLookup = std::function<std::optional<IngredientSnap>(const QString& productId)>;

struct RecipePick {
    RecipeDoc recipe;
    RecipeVersion version;
};

// One plain ingredient line as it was exploded, kept with the consumption so it can be explained later.
struct ExplosionSnapshot {
    QString ingredientId{};
    double quantity = 0.0;  // the line's, as stored in the recipe
    QString unit{};         // canonical
    double wastagePercent = 0.0;
    QString stockUnit{};  // canonical
    double menuScale = 0.0;

    nlohmann::ordered_json toJson() const;
    bool operator==(const ExplosionSnapshot&) const = default;
};

struct Explosion {
    QList<ConsumptionItem> items{};
    std::optional<QString> recipeId{};
    std::optional<QString> recipeVersionId{};
    QList<ExplosionSnapshot> snapshot{};
    QStringList warnings{};
};

struct RecipeCost {
    double cost = 0.0;
    double costPerYield = 0.0;
    QStringList warnings{};
};

// One sale of a menu item on a bill, as a reversal sees it.
struct OpenRecipeSale {
    double alreadyReversed = 0.0;
    QString id{};
    QList<ConsumptionItem> items{};
    double menuQty = 0.0;
    QString note{};
};

// What one reversal takes back of one earlier sale.
struct PlannedReversal {
    QList<ConsumptionItem> items{};
    double menuQty = 0.0;
    QString saleId{};
};

}  // namespace morvane
