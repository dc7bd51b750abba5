/*
 * Turns recipes, consumption totals, wastage, counts and batches into rows of finished text: a
 * title, a subtitle and a figure for the right-hand side. The reports share no state and only read
 * the store, through the inputs they are handed. Amounts stay plain doubles until a row is
 * appended, so percentages come from the numbers and not from the rounded text. The cost and menu
 * reports work out a recipe's cost through the same engine call and both pass over a recipe
 * without an active version.
 */
#include "features/recipe/presentation/recipe_reports.h"

#include <QHash>

#include <algorithm>
#include <cmath>

#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/domain/recipe_engine.h"
#include "features/recipe/domain/uom.h"
#include "features/recipe/presentation/recipe_dash_data.h"
#include "features/recipe/presentation/recipe_texts.h"

namespace morvane {

namespace {

// Stands where a percentage has no price or takings to divide by, and in the spare columns while
// the consumption index is being made.
const QString kDash = QStringLiteral("\u2014");

QString nameOr(const QList<Product>& products, const QString& id, const QString& otherwise) {
    const Product* product = productById(products, id);
    return product ? product->name : otherwise;
}

QString percentText(double percent) {
    return fixedNumberText(percent, 1) + u'%';
}

// Asks the recipe's own status first, so an archived recipe gives nothing even if one of its
// versions is still marked active.
std::optional<RecipeVersion> firstActive(const RecipeDoc& recipe) {
    return recipe.status == RecipeStatus::active ? recipe.activeVersion() : std::nullopt;
}

}  // namespace

// Modifier recipes are listed too. Without a menu item their price is 0, so they show a cost and a
// dash.
QList<RecipeReportRow> recipeCostReport(const RecipeReportInputs& in) {
    QList<RecipeReportRow> rows;
    const IngredientLookup ingredient = in.store.ingredientLookup();
    for (const RecipeDoc& recipe : in.recipes) {
        const std::optional<RecipeVersion> version = firstActive(recipe);
        if (!version) continue;
        const double cost = RecipeEngine::costOf(recipe, in.recipes, *version, ingredient).cost;
        const double selling = menuPriceOf(recipe, in.products);
        // A price of 0.009 or less counts as none, which also keeps the division away from zero. A
        // cost of 40 against 150 reads 26.7%.
        rows.append({recipe.name, moneyText(cost) + QStringLiteral(" \u00b7 sell ") + moneyText(selling),
                     selling > 0.009 ? percentText(cost / selling * 100) : kDash});
    }
    return rows;
}

QList<RecipeReportRow> recipeConsumptionReport(const RecipeReportInputs& in) {
    // The totals are kept with the index: while it is made after an update they would be read from
    // every document on the screen thread, so the report says how far the making has come.
    if (const std::shared_ptr<RecipeStore::Making> making = in.store.indexMaking())
        return {{making->text(), kDash, kDash}};
    QList<RecipeReportRow> rows;
    for (const RecipeDocIndex::ConsumedTotal& total : in.store.consumedTotals()) {
        // The quantity alone decides: 0.5 kg used for 20 and given back at 22 gets no row,
        // although the cost does not net to zero.
        if (std::abs(total.qty) <= Uom::kZero) continue;
        rows.append({nameOr(in.products, total.ingredientId, total.ingredientId),
                     recipeQty(total.unit, total.qty), moneyText(total.cost)});
    }
    return rows;
}

QList<RecipeReportRow> recipeWastageReport(const RecipeReportInputs& in, const QList<StockMovementModel>& wastage) {
    QList<RecipeReportRow> rows;
    for (const StockMovementModel& movement : wastage)
        rows.append({nameOr(in.products, movement.productId, movement.productName),
                     movement.note.isEmpty() ? QStringLiteral("Wastage") : movement.note,
                     moneyText(wastageValue(movement, in.store))});
    return rows;
}

QList<RecipeReportRow> recipeVarianceReport(const RecipeReportInputs& in) {
    QList<StockCountItem> items = in.store.latestCount().values();
    // Sorted by name with case aside. Items whose names compare equal keep the order the count
    // gave them.
    std::stable_sort(items.begin(), items.end(), [](const StockCountItem& a, const StockCountItem& b) {
        return a.name.toLower() < b.name.toLower();
    });
    QList<RecipeReportRow> rows;
    for (const StockCountItem& item : items) {
        // Rounded before the percentage is taken, so both figures rest on the same difference:
        // 4.75 counted of 5 gives -0.25 and -5.0%. A minus means less was counted than expected.
        const double difference = Uom::roundQty(item.physical - item.theoretical);
        // Nothing expected leaves no base for a percentage: 1 kg found against 0 shows the full
        // difference with 0.0%.
        const double percent =
            std::abs(item.theoretical) > Uom::kZero ? difference / item.theoretical * 100 : 0.0;
        rows.append({item.name,
                     QStringLiteral("Expected ") + recipeQty(item.unit, item.theoretical) +
                         QStringLiteral(" \u00b7 Actual ") + recipeQty(item.unit, item.physical),
                     recipeQty(item.unit, difference) + u'\n' + percentText(percent)});
    }
    return rows;
}

QList<RecipeReportRow> recipePreparationReport(const RecipeReportInputs& in) {
    QList<RecipeReportRow> rows;
    for (const RecipeBatch& batch : in.store.batches())
        rows.append({batch.recipeName,
                     batch.batchNo + QStringLiteral(" \u00b7 made ") +
                         recipeQty(batch.yieldUnit, batch.actualQty) + QStringLiteral(" \u00b7 left ") +
                         recipeQty(batch.yieldUnit, batch.remainingQty),
                     moneyText(batch.totalCost)});
    return rows;
}

QList<RecipeReportRow> recipeMenuReport(const RecipeReportInputs& in, const ListPriceSales& sales) {
    const IngredientLookup ingredient = in.store.ingredientLookup();
    QList<RecipeReportRow> rows;
    for (const RecipeDoc& recipe : in.recipes) {
        // A modifier recipe is left out even when it names a menu item, since sales are looked up
        // by menu item alone.
        if (recipe.menuItemId.isEmpty() || !recipe.modifierKey.isEmpty()) continue;
        const std::optional<RecipeVersion> version = firstActive(recipe);
        if (!version) continue;
        const double perSale = RecipeEngine::costOf(recipe, in.recipes, *version, ingredient).cost;
        // An item without sales yields a default entry, so its recipe still gets a row.
        const ListPriceSale sale = sales.value(recipe.menuItemId);
        const double qty = sale.quantity;
        const double takings = sale.revenue;
        // The recipe's cost as worked out now times the quantity sold, not what the sales
        // consumed: 40 x 2.5 = 100.
        const double cost = qty > 0 ? perSale * qty : 0;
        // A plain number and a flag rather than an optional: GCC 12 warns of its value read uninitialised.
        const bool earned = takings > 0.009;
        const double percent = earned ? cost / takings * 100 : 0.0;
        // Whole quantities read without decimals, others with two: 3 and 2.50.
        QString subtitle = QStringLiteral("Sold ") +
                           (qty == std::floor(qty) ? fixedNumberText(qty, 0) : fixedNumberText(qty, 2)) +
                           QStringLiteral(" \u00b7 revenue ") + moneyText(takings) +
                           QStringLiteral(" \u00b7 cost ") + moneyText(cost);
        // The target shows only when one is set and there are takings to hold against it.
        if (in.targetFoodCostPercent > 0 && earned)
            subtitle += QStringLiteral(" \u00b7 target ") + fixedNumberText(in.targetFoodCostPercent, 0) + u'%';
        rows.append({nameOr(in.products, recipe.menuItemId, recipe.name), subtitle,
                     earned ? percentText(percent) : kDash});
    }
    return rows;
}

}  // namespace morvane
