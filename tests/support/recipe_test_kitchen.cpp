// The real recipe side over a test shop's engine.
#include "tests/support/recipe_test_kitchen.h"

namespace morvane::test {

void RecipeTestKitchen::open(TempStowbox& disk, StockTestShop& shop) {
    // The sale poster was built over the old store and settings, so it goes before they are
    // replaced.
    m_sales.reset();
    m_store = std::make_unique<RecipeStore>(disk.lazyBox("recipe_docs"), disk.lazyBox(RecipeDocIndex::kBoxName),
                                            disk.box("settings"),
                                            disk.box<ProductModel>("products"), m_clock,
                                            [] { return std::optional<AuthUser>(); }, indexAtOpen);
    m_settings = std::make_unique<RecipeSettings>(disk.box("settings"));
    m_sales = std::make_unique<RecipeSales>(*m_store, *m_settings, m_clock);
    // The shop holds plain pointers to the poster. They are set again at each opening, since the
    // previous poster is gone by now.
    shop.recipeLookup = m_sales.get();
    shop.recipePoster = m_sales.get();
}

// Recipe and version are both active, and the version's id derives from the recipe's: "dal" gets
// "dal-v1". The recipe id also serves as its name. open() must have run first, as it makes the
// store.
void RecipeTestKitchen::addRecipe(const QString& id, const QString& menuItemId, const QList<RecipeLine>& lines) {
    RecipeDoc recipe{.id = id, .name = id, .menuItemId = menuItemId, .status = RecipeStatus::active};
    recipe.versions = {{.id = id + QStringLiteral("-v1"), .status = RecipeStatus::active, .ingredients = lines}};
    m_store->save(recipe, RecipeAuditAction::recipeCreated);
}

}  // namespace morvane::test
