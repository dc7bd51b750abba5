// The real recipe side of a test shop: the recipe store, settings and sale poster over the shop's
// own engine, made anew at each of its starts and handed to its stock writer.
#pragma once

#include <QList>
#include <QString>

#include <memory>

#include "features/recipe/data/recipe_sales.h"
#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/recipe_store.h"
#include "tests/support/stock_test_shop.h"

namespace morvane::test {

class RecipeTestKitchen final {
public:
    explicit RecipeTestKitchen(const Clock& clock) : m_clock(clock) {}

    // What the shop runs at each start (`StockTestShop::OpenMore`, or a part of one).
    void open(TempStowbox& disk, StockTestShop& shop);

    // An active recipe of one version for the menu item, saved in the store.
    void addRecipe(const QString& id, const QString& menuItemId, const QList<RecipeLine>& lines);

    RecipeStore& store() { return *m_store; }
    RecipeSettings& settings() { return *m_settings; }
    RecipeSales& sales() { return *m_sales; }
    // How the next start's store treats an index that disagrees with its documents.
    RecipeStore::IndexAtOpen indexAtOpen = RecipeStore::IndexAtOpen::madeNow;

private:
    const Clock& m_clock;
    std::unique_ptr<RecipeStore> m_store;
    std::unique_ptr<RecipeSettings> m_settings;
    std::unique_ptr<RecipeSales> m_sales;
};

}  // namespace morvane::test
