/*
 * Runs the recipe engine's static functions on recipes built in memory, with a small product table
 * in place of stored data. Builders make one-version recipes and their lines; the tests hand lists
 * of them to the engine and compare the picks, quantities, costs and warnings that come back. The
 * fixture owns the product table, and GoogleTest makes a new fixture for each test, so a stock
 * change in one cannot reach another. Warning texts are compared word for word and in order, so
 * rewording or reordering them in the engine breaks these tests.
 */
#include "features/recipe/domain/recipe_engine.h"

#include <gtest/gtest.h>

#include <QHash>

namespace morvane {
namespace {

// Recipe and version share one status, so a draft dish has no active version either. The version
// id is the recipe id plus "-v1", which later expectations such as "kheer-v1" spell out.
RecipeDoc dish(const char* id, const char* menuItem, QList<RecipeLine> lines, const char* variant = "",
               const char* modifier = "", RecipeStatus status = RecipeStatus::active,
               RecipeType type = RecipeType::direct, double yieldQty = 1) {
    return {.id = id, .name = QStringLiteral("Dish %1").arg(id), .recipeType = type, .menuItemId = menuItem,
            .variantKey = variant, .modifierKey = modifier, .status = status, .yieldQty = yieldQty,
            .versions = {{.id = QStringLiteral("%1-v1").arg(id), .status = status, .ingredients = std::move(lines)}}};
}
RecipeLine plain(const char* id, double qty, const char* unit, double wastage = 0) {
    return {.ingredientId = id, .quantity = qty, .unit = unit, .wastagePercent = wastage};
}
// Here the ingredient id holds a menu item id, not a product id; the expand flag makes the engine
// go on into that item's recipe.
RecipeLine expand(const char* menuItem, double qty) {
    return {.ingredientId = menuItem, .quantity = qty, .unit = "portion", .expand = true};
}

class RecipeEngineTest : public ::testing::Test {
protected:
    // The returned function reads the table at each call, so a later stock change is seen. It
    // captures this and must not outlive the fixture.
    IngredientLookup lookup() const {
        return [this](const QString& id) -> std::optional<IngredientSnap> {
            if (!products.contains(id)) return std::nullopt;
            return products.value(id);
        };
    }
    // Keeps the engine's order, so comparing the ids also checks that the base recipe comes before
    // its modifiers.
    QStringList pickedIds(const QString& item, const QString& note, const QList<RecipeDoc>& recipes) {
        QStringList ids;
        for (const RecipePick& pick : RecipeEngine::selectForSale(item, note, recipes)) ids << pick.recipe.id;
        return ids;
    }

    // Sugar is stocked in kg while the recipes below measure it in g, so each sugar line with a
    // quantity goes through unit conversion.
    QHash<QString, IngredientSnap> products{
        {"sugar", {.ingredientId = "sugar", .name = "Sugar", .unit = "kg", .unitCost = 250, .stock = 0.1}},
        {"milk", {.ingredientId = "milk", .name = "Milk", .unit = "g", .unitCost = 0.05, .stock = 1000}},
        {"cheese", {.ingredientId = "cheese", .name = "Cheese", .unit = "g", .unitCost = 1, .stock = 500,
                    .active = false}},
    };
};

TEST_F(RecipeEngineTest, NotesMatchKeysByContainmentUnlessTheKeyIsNegated) {
    // A blank key matches nothing, though every text contains an empty one. A negation covers only
    // its own mention: "no onion" leaves "extra cheese" standing, and in "no cheese; cheese dip"
    // the second mention is enough.
    const struct {
        const char* note;
        const char* key;
        bool matches;
    } cases[] = {
        {"Large", " large ", true},       {"XL (extra large)", "large", true}, {"larger", "large", true},
        {"Medium", "large", false},       {"anything", "  ", false},          {"no cheese", "cheese", false},
        {"Without Onion", "onion", false}, {"extra cheese", "cheese", true},   {"no onion, extra cheese", "cheese", true},
        {"no cheese; cheese dip", "cheese", true}, {"nacho cheese", "cheese", true},
    };
    for (const auto& c : cases) {
        // All cases share one expectation, so the trace tells which note and key failed.
        SCOPED_TRACE(std::string(c.note) + " / " + c.key);
        EXPECT_EQ(RecipeEngine::noteHasKey(c.note, c.key), c.matches);
    }
}

TEST_F(RecipeEngineTest, TheLongestMatchingVariantWinsThenTheDefaultThenNothing) {
    // The note "Large" holds both "L" and "Large", and the shorter key is listed first, so a
    // first-match search would pick the wrong recipe.
    const QList<RecipeDoc> recipes{dish("L", "tea", {}, "L"), dish("Large", "tea", {}, "Large"),
                                   dish("default", "tea", {}), dish("prep", "tea", {}, "", "", RecipeStatus::active,
                                                                       RecipeType::preparation)};
    EXPECT_EQ(pickedIds("tea", "Large", recipes), QStringList{"Large"});
    EXPECT_EQ(pickedIds("tea", "Medium", recipes), QStringList{"default"});
    // With no default in the list, a note that fits no variant picks nothing.
    EXPECT_EQ(pickedIds("tea", "Medium", {recipes[0], recipes[1]}), QStringList{});
}

TEST_F(RecipeEngineTest, ModifiersApplyByNoteToTheirItemOrToEveryItem) {
    // Only the first two can be picked for a pizza: the others fail in turn on the menu item, the
    // draft status and the preparation type.
    const QList<RecipeDoc> recipes{
        dish("base", "pizza", {}),
        dish("cheese-any", "", {}, "", "cheese"),
        dish("cheese-other", "burger", {}, "", "cheese"),
        dish("cheese-draft", "", {}, "", "cheese", RecipeStatus::draft),
        dish("cheese-prep", "", {}, "", "cheese", RecipeStatus::active, RecipeType::preparation),
    };
    EXPECT_EQ(pickedIds("pizza", "extra cheese", recipes), (QStringList{"base", "cheese-any"}));
    EXPECT_EQ(pickedIds("pizza", "no cheese", recipes), QStringList{"base"});
}

TEST_F(RecipeEngineTest, APinnedVersionAppliesWhenTheRecipeHasItAndModifiersStillApply) {
    RecipeDoc base = dish("base", "tea", {plain("sugar", 10, "g")});
    // The pinned version is archived: a pin found in the recipe wins over the active version,
    // while an unknown pin falls back to it.
    base.versions.append({.id = "old", .status = RecipeStatus::archived, .ingredients = {plain("sugar", 20, "g")}});
    const QList<RecipeDoc> recipes{base, dish("mod", "", {}, "", "sweet")};
    EXPECT_EQ(RecipeEngine::selectForSale("tea", "", recipes, QString("old")).first().version.id, "old");
    EXPECT_EQ(RecipeEngine::selectForSale("tea", "", recipes, QString("gone")).first().version.id, "base-v1");
    // The recipe itself stays active, but with only a draft version it is left out, and the
    // modifier is still picked without a base.
    RecipeDoc noActive = base;
    noActive.versions = {{.id = "d", .status = RecipeStatus::draft}};
    EXPECT_EQ(pickedIds("tea", "sweet", {noActive, recipes[1]}), QStringList{"mod"});
}

TEST_F(RecipeEngineTest, ASaleExplodesWithWastageUnitsAndCostPerYield) {
    // Selling 2 of a recipe that yields 4 scales by 0.5. Sugar is 200 g plus 10% wastage, 220 g,
    // halved to 110 g or 0.11 kg, which at 250 per kg costs 27.5.
    const QList<RecipeDoc> recipes{dish("kheer", "kheer", {plain("sugar", 200, "g", 10)}, "", "",
                                        RecipeStatus::active, RecipeType::direct, 4)};
    const Explosion out = RecipeEngine::explodeSale("kheer", "", recipes, 2, lookup());
    ASSERT_EQ(out.items.size(), 1);
    EXPECT_EQ(out.items[0], (ConsumptionItem{.ingredientId = "sugar", .qty = 0.11, .unit = "kg", .unitCost = 250,
                                             .cost = 27.5}));
    ASSERT_EQ(out.snapshot.size(), 1);
    EXPECT_EQ(out.snapshot[0].menuScale, 0.5);
    EXPECT_EQ(out.snapshot[0].stockUnit, "kg");
    EXPECT_TRUE(out.warnings.isEmpty());
    EXPECT_EQ(out.recipeVersionId, QString("kheer-v1"));
    EXPECT_EQ(RecipeEngine::shortages(out, lookup()), QStringList{"Sugar: need 0.11 kg, stock 0.1"});
    // Stock equal to the need is no shortage.
    products["sugar"].stock = 0.11;
    EXPECT_TRUE(RecipeEngine::shortages(out, lookup()).isEmpty());
}

TEST_F(RecipeEngineTest, LinesOfOneIngredientMergeAndBadLinesOnlyWarn) {
    // The two milk lines merge into one item of 0.666 g. Rounding after the merge would cost 0.03
    // instead of 0.04. The other three lines add nothing but a warning each, in line order.
    const QList<RecipeDoc> recipes{dish("d", "d", {plain("milk", 0.333, "g"), plain("milk", 0.333, "g"),
                                                   plain("milk", 1, "cup"), plain("ghost", 1, "g"),
                                                   plain("sugar", 0, "g")})};
    const Explosion out = RecipeEngine::explodeSale("d", "", recipes, 1, lookup());
    ASSERT_EQ(out.items.size(), 1);
    EXPECT_DOUBLE_EQ(out.items[0].qty, 0.666);
    EXPECT_DOUBLE_EQ(out.items[0].cost, 0.04);  // 0.02 per line, each rounded in paise
    EXPECT_EQ(out.warnings, (QStringList{"Cannot convert Milk from cup to g", "Unknown ingredient",
                                         "Skipped a zero or negative quantity"}));
    // A zero sale quantity gives this one warning and none for the lines.
    EXPECT_EQ(RecipeEngine::explodeSale("d", "", recipes, 0, lookup()).warnings,
              QStringList{"Quantity must be greater than 0"});
    RecipeDoc draft = recipes[0];
    draft.versions[0].status = RecipeStatus::draft;
    EXPECT_EQ(RecipeEngine::explodeBatch(draft, recipes, 5, lookup()).warnings,
              QStringList{"Recipe has no active version"});
}

TEST_F(RecipeEngineTest, ACycleIsCutAtTheFirstRepeatInExplosionAndCosting) {
    // A leads to B and B back to A. The second visit to A is cut, but B's own 100 g of sugar still
    // counts: 0.1 kg, costing 25.
    const QList<RecipeDoc> recipes{dish("A", "a", {expand("b", 1)}),
                                   dish("B", "b", {expand("a", 1), plain("sugar", 100, "g")}),
                                   dish("C", "c", {expand("prep-only", 1)}),
                                   dish("P", "prep-only", {}, "", "", RecipeStatus::active, RecipeType::preparation)};
    const Explosion out = RecipeEngine::explodeSale("a", "", recipes, 1, lookup());
    ASSERT_EQ(out.items.size(), 1);
    EXPECT_DOUBLE_EQ(out.items[0].qty, 0.1);
    EXPECT_EQ(out.warnings, QStringList{"Skipped a recipe cycle"});
    const RecipeCost cost = RecipeEngine::costOf(recipes[0], recipes, recipes[0].versions[0], lookup());
    EXPECT_DOUBLE_EQ(cost.cost, 25);
    EXPECT_EQ(cost.warnings, QStringList{"Skipped a recipe cycle at Dish A"});
    // A preparation does not count as the recipe of an expanded line, even when it is active and
    // the item has no other.
    EXPECT_EQ(RecipeEngine::explodeSale("c", "", recipes, 1, lookup()).warnings,
              QStringList{"Combo component has no active recipe"});
}

TEST_F(RecipeEngineTest, CostingSkipsFullWastageAndWarnsOfInactiveProducts) {
    // Costing drops the 100% line and keeps 10 g plus 50%, 15 in all; a yield of 0 divides as 1.
    // The explosion keeps both lines, 20 g and 15 g, and warns of neither the wastage nor the
    // inactive product.
    const QList<RecipeDoc> recipes{dish("d", "d", {plain("cheese", 10, "g", 100), plain("cheese", 10, "g", 50)},
                                        "", "", RecipeStatus::active, RecipeType::direct, 0)};
    const RecipeCost cost = RecipeEngine::costOf(recipes[0], recipes, recipes[0].versions[0], lookup());
    EXPECT_DOUBLE_EQ(cost.cost, 15);
    EXPECT_DOUBLE_EQ(cost.costPerYield, 15);
    EXPECT_EQ(cost.warnings, (QStringList{"Skipped cheese: wastage must be under 100%", "Cheese is inactive"}));
    const Explosion out = RecipeEngine::explodeSale("d", "", recipes, 1, lookup());
    EXPECT_DOUBLE_EQ(out.items[0].qty, 35);
    EXPECT_TRUE(out.warnings.isEmpty());
}

TEST_F(RecipeEngineTest, AReversalTakesFromSalesOfTheSameNoteFirst) {
    const QList<OpenRecipeSale> sales{
        {.id = "s1", .items = {{.ingredientId = "sugar", .qty = 0.2, .unit = "kg", .cost = 50}}, .menuQty = 2},
        {.id = "s2", .items = {{.ingredientId = "sugar", .qty = 0.1, .unit = "kg", .cost = 25}}, .menuQty = 1,
         .note = "Large"},
    };
    // Of the 1.5 to reverse, s2 gives its whole 1 because its note matches. The remaining 0.5 is a
    // quarter of s1's 2, so its 0.2 kg and cost of 50 become 0.05 and 12.5.
    const QList<PlannedReversal> plan = RecipeEngine::planReversal("Large", sales, 1.5);
    ASSERT_EQ(plan.size(), 2);
    EXPECT_EQ(plan[0].saleId, "s2");
    EXPECT_EQ(plan[0].menuQty, 1.0);
    EXPECT_EQ(plan[0].items, sales[1].items);
    EXPECT_EQ(plan[1].saleId, "s1");
    EXPECT_EQ(plan[1].menuQty, 0.5);
    EXPECT_EQ(plan[1].items[0].qty, 0.05);
    EXPECT_EQ(plan[1].items[0].cost, 12.5);
    QList<OpenRecipeSale> closed = sales;
    // A sale already reversed in full has nothing open and gets no entry, not one of zero
    // quantity.
    for (OpenRecipeSale& sale : closed) sale.alreadyReversed = sale.menuQty;
    EXPECT_TRUE(RecipeEngine::planReversal("", closed, 1).isEmpty());
    EXPECT_TRUE(RecipeEngine::scaleItems(sales[0].items, 0).isEmpty());
}

TEST_F(RecipeEngineTest, ContextsAndNumbersAreWrittenInTheirFixedForms) {
    EXPECT_EQ(RecipeEngine::saleContextId("B1", "P7", 0, 2), "SALE:B1:P7:0.000:2.000");
    // A whole number keeps its point and one zero.
    EXPECT_EQ(RecipeEngine::numberText(2), "2.0");
    EXPECT_EQ(RecipeEngine::numberText(0.11), "0.11");
}

}  // namespace
}  // namespace morvane
