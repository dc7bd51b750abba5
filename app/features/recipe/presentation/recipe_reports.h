// The six recipe reports over everything stored: what each active recipe costs against its price,
// the ingredients consumed, every wastage entry, the latest counts' variance, the preparation
// batches, and the food cost each menu item reached over its sales.
#pragma once

#include <QList>
#include <QString>

#include "features/inventory/data/stock_movement_model.h"
#include "features/order/domain/list_price_sales.h"
#include "features/product/domain/product.h"
#include "features/recipe/domain/recipe_doc.h"

namespace morvane {

class RecipeStore;

struct RecipeReportRow {
    QString title;
    QString subtitle;
    QString right;

    bool operator==(const RecipeReportRow&) const = default;
};

struct RecipeReportInputs {
    const RecipeStore& store;
    QList<RecipeDoc> recipes;
    QList<Product> products;  // in store order
    double targetFoodCostPercent = 0;
};

QList<RecipeReportRow> recipeCostReport(const RecipeReportInputs& in);
QList<RecipeReportRow> recipeConsumptionReport(const RecipeReportInputs& in);
QList<RecipeReportRow> recipeWastageReport(const RecipeReportInputs& in, const QList<StockMovementModel>& wastage);
QList<RecipeReportRow> recipeVarianceReport(const RecipeReportInputs& in);
QList<RecipeReportRow> recipePreparationReport(const RecipeReportInputs& in);
QList<RecipeReportRow> recipeMenuReport(const RecipeReportInputs& in, const ListPriceSales& sales);

}  // namespace morvane
