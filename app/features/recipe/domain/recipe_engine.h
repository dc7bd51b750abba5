// Turns recipes into ingredient quantities: which recipes a sold line uses, the ingredients a sale
// or a preparation batch consumes (through nested menu items, with wastage, unit conversion and
// cost), shortages, reversal plans, posting contexts and the cost of a version. Nothing here
// writes; problems come back as warnings, never as failures.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "features/recipe/domain/recipe_doc.h"
#include "features/recipe/domain/recipe_explosion.h"

namespace morvane {

class RecipeEngine final {
public:
    // The note holds the key, case aside, and does not negate it: "no cheese" and "without
    // cheese" do not hold cheese, "extra cheese" and "Cheesy" do.
    static bool noteHasKey(const QString& note, const QString& key);
    // The base recipe first (the longest matching variant, else the default), then every modifier
    // whose key the note holds. A pinned version applies to the base recipe when it has it.
    static QList<RecipePick> selectForSale(const QString& menuItemId, const QString& note,
                                           const QList<RecipeDoc>& recipes,
                                           const std::optional<QString>& pinVersionId = std::nullopt);
    static Explosion explodeSale(const QString& menuItemId, const QString& note, const QList<RecipeDoc>& recipes,
                                 double menuQty, const IngredientLookup& ingredient,
                                 const std::optional<QString>& pinVersionId = std::nullopt);
    static Explosion explodeBatch(const RecipeDoc& preparation, const QList<RecipeDoc>& recipes, double batchQty,
                                  const IngredientLookup& ingredient);
    // "Sugar: need 0.11 kg, stock 0.1" for each item above its product's stock.
    static QStringList shortages(const Explosion& explosion, const IngredientLookup& ingredient);
    // Sales with the same note first, then the rest, each taken up to what is still open.
    static QList<PlannedReversal> planReversal(const QString& note, const QList<OpenRecipeSale>& sales,
                                               double menuQty);
    static QList<ConsumptionItem> scaleItems(const QList<ConsumptionItem>& items, double ratio);
    // "SALE:B1:P7:0.000:2.000".
    static QString saleContextId(const QString& billReference, const QString& menuItemId, double postedBefore,
                                 double postedAfter);
    static RecipeCost costOf(const RecipeDoc& recipe, const QList<RecipeDoc>& recipes, const RecipeVersion& version,
                             const IngredientLookup& ingredient);

    // A quantity with exactly three decimals, as posting contexts write them.
    static QString contextQty(double quantity);
    // The shortest text that reads back to the number, with a point (2 gives "2.0").
    static QString numberText(double value);
};

}  // namespace morvane
