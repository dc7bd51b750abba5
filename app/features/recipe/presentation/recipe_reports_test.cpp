// The six recipe reports over a real recipe store and stock ledger, and the screen's tabs.
#include <QLabel>
#include "core/widgets/list_card.h"
#include <QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/presentation/pages/recipe_reports_page.h"
#include "features/recipe/presentation/recipe_reports.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/recipe_screen_kitchen.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

using Row = RecipeReportRow;

// Gives each test two ingredients with a purchase price, two menu items with a selling price,
// three active recipes and an archived one. The helpers add to the kitchen's store, and inputs()
// then gathers what the reports read.
class RecipeReports : public ::testing::Test {
protected:
    RecipeReports() {
        kitchen.addProduct("paneer", "Paneer", "kg", 20, 200);
        kitchen.addProduct("onion", "Onion", "kg", 20, 40);
        kitchen.addProduct("P1", "Paneer tikka", "portion", 0, 0, 150);
        kitchen.addProduct("P2", "Onion soup", "portion", 0, 0, 90);
        active("tikka", "Tikka recipe", "P1", {}, {{.ingredientId = "paneer", .quantity = 0.2, .unit = "kg"}});
        // No menu item but a modifier key: this recipe belongs in the cost report, at 0.05 x 200 =
        // 10, and must stay out of the menu report.
        active("cheese", "Extra cheese", "", "cheese", {{.ingredientId = "paneer", .quantity = 0.05, .unit = "kg"}});
        active("soup", "Soup recipe", "P2", {}, {{.ingredientId = "onion", .quantity = 0.25, .unit = "kg"}});
        // Shares P2 with the live soup recipe, so a second soup row in the cost or menu report
        // would mean that archived recipes slip through.
        RecipeDoc old{.id = "old", .name = "Old soup", .menuItemId = "P2", .status = RecipeStatus::archived};
        kitchen.store().save(old, RecipeAuditAction::recipeCreated);
    }

    // Marks both the recipe and its single version active, because the cost and menu reports ask
    // for both.
    void active(const QString& id, const QString& name, const QString& menu, const QString& modifier,
                const QList<RecipeLine>& lines) {
        RecipeDoc recipe{.id = id, .name = name, .menuItemId = menu, .modifierKey = modifier,
                         .status = RecipeStatus::active};
        recipe.versions = {{.id = id + "-v1", .status = RecipeStatus::active, .ingredients = lines}};
        kitchen.store().save(recipe, RecipeAuditAction::recipeCreated);
    }

    // Stores a consumption document with a single item, in kg. The quantity and cost are given as
    // positive numbers for a reversal too: the source type decides whether they add or take away.
    void consumption(const char* id, const char* type, const char* ingredient, double qty, double cost) {
        kitchen.store().putConsumption({{"kind", "consumption"}, {"id", id}, {"sourceType", type},
                                        {"items", {{{"ingredientId", ingredient}, {"qty", qty}, {"unit", "kg"},
                                                    {"cost", cost}}}}});
    }

    // Takes the recipes, products and target as they are at the call, so a test must call it again
    // after changing any of them.
    RecipeReportInputs inputs() {
        return {.store = kitchen.store(),
                .recipes = kitchen.store().recipes(),
                .products = kitchen.products(),
                .targetFoodCostPercent = kitchen.kitchen.settings().targetFoodCostPercent()};
    }

    test::RecipeScreenKitchen kitchen;
};

// Soup is 0.25 x 40 = 10 of 90, or 11.1%, and tikka 0.2 x 200 = 40 of 150, or 26.7%. Extra cheese
// has no price, hence the dash.
TEST_F(RecipeReports, CostListsActiveRecipesModifiersIncludedAgainstTheirPrice) {
    EXPECT_EQ(recipeCostReport(inputs()), (QList<Row>{{"Extra cheese", "₹10.00 · sell ₹0.00", "—"},
                                                      {"Soup recipe", "₹10.00 · sell ₹90.00", "11.1%"},
                                                      {"Tikka recipe", "₹40.00 · sell ₹150.00", "26.7%"}}));
}

// Paneer ends at 0.4 - 0.4 + 0.25 = 0.25 kg for 80 - 80 + 50 = 50. Onion ends at 0 kg and must
// vanish despite its leftover cost.
TEST_F(RecipeReports, ConsumptionNetsReversalsAndLeavesOutWhatNetsToNothing) {
    consumption("c1", "SALE", "paneer", 0.4, 80);
    consumption("c2", "SALE_REVERSAL", "paneer", 0.4, 80);  // the whole sale given back
    consumption("c3", "SALE", "onion", 0.5, 20);
    consumption("c4", "SALE_REVERSAL", "onion", 0.5, 22);  // nothing left, but the cost moved on
    consumption("c5", "SALE", "ghost", 1, 5);
    consumption("c6", "SALE", "paneer", 0.25, 50);
    const QList<Row> rows = recipeConsumptionReport(inputs());
    // The count and the two lookups together pin the rows without tying the test to the order of
    // the totals.
    EXPECT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows.contains(Row{"Paneer", "0.25 kg", "₹50.00"}));
    EXPECT_TRUE(rows.contains(Row{"ghost", "1.0 kg", "₹5.00"})) << "a product gone shows its id";
}

TEST_F(RecipeReports, WastageVarianceAndBatchesReadAsStored) {
    // No unit cost is given, so the value must come from the product: 2 kg at 40 makes 80. The
    // assertion ends the test here if the movement is refused, as the rows below depend on it.
    ASSERT_TRUE(kitchen.inventory
                    .createMovement({.productId = "onion", .type = StockMovementType::wastage, .quantity = 2,
                                     .note = "Wastage: Spoiled"})
                    .has_value());
    EXPECT_EQ(recipeWastageReport(inputs(), kitchen.wastage->all()),
              (QList<Row>{{"Onion", "Wastage: Spoiled", "₹80.00"}}))
        << "stored without a unit cost: valued at the purchase price";

    // Onion covers an ordinary shortfall, -0.25 of 5 or -5.0%. Paneer covers an expected quantity
    // of zero, where the difference shows but the percentage stays 0.0%.
    kitchen.store().saveCount({{.ingredientId = "onion", .name = "Onion", .theoretical = 5, .physical = 4.75,
                                .unit = "kg"},
                               {.ingredientId = "paneer", .name = "Paneer", .theoretical = 0, .physical = 1,
                                .unit = "kg"}});
    EXPECT_EQ(recipeVarianceReport(inputs()),
              (QList<Row>{{"Onion", "Expected 5.0 kg · Actual 4.75 kg", "-0.25 kg\n-5.0%"},
                          {"Paneer", "Expected 0.0 kg · Actual 1.0 kg", "1.0 kg\n0.0%"}}));

    // The unit goes in as KGS and must come out as kg, for the made and the left quantity alike.
    kitchen.store().saveBatch({.id = "b1", .batchNo = "GB-1", .recipeName = "Gravy", .actualQty = 5,
                               .remainingQty = 3.5, .yieldUnit = "KGS", .totalCost = 250});
    EXPECT_EQ(recipePreparationReport(inputs()),
              (QList<Row>{{"Gravy", "GB-1 · made 5.0 kg · left 3.5 kg", "₹250.00"}}));
}

TEST_F(RecipeReports, MenuCountsWhatWasSoldAndKeptAgainstTheTarget) {
    // P2 has no entry, so the soup must read as sold 0 with a dash. Paneer was sold but has no
    // menu recipe, so it must get no row. P1 costs 2.5 x 40 = 100 of 375, or 26.7%.
    const ListPriceSales sales = {{"P1", {.quantity = 2.5, .revenue = 375}}, {"paneer", {.quantity = 4, .revenue = 800}}};
    kitchen.kitchen.settings().setTargetFoodCostPercent(30);
    EXPECT_EQ(recipeMenuReport(inputs(), sales),
              (QList<Row>{{"Onion soup", "Sold 0 · revenue ₹0.00 · cost ₹0.00", "—"},
                          {"Paneer tikka", "Sold 2.50 · revenue ₹375.00 · cost ₹100.00 · target 30%", "26.7%"}}))
        << "the modifier recipe is no menu recipe";
    // A target of 0 means none is set: the same row must lose its target text and keep the rest.
    // Index 1 is Paneer tikka, as in the list above.
    kitchen.kitchen.settings().setTargetFoodCostPercent(0);
    EXPECT_EQ(recipeMenuReport(inputs(), sales)[1].subtitle, "Sold 2.50 · revenue ₹375.00 · cost ₹100.00");
}

TEST(RecipeReportsScreen, SixTabsEachWithItsEmptyTextAndTheirRowsOnceThereIsData) {
    test::RecipeScreenKitchen kitchen;
    {
        // This page lives only within the inner block, so it is gone before the kitchen gets data
        // and a second page is made.
        RecipeReportsPage page(kitchen.services());
        auto* tabs = page.findChild<QTabWidget*>("recipe_report_tabs");
        QStringList labels;
        for (int i = 0; i < tabs->count(); ++i) labels << tabs->tabText(i);
        EXPECT_EQ(labels, (QStringList{"Cost", "Consumption", "Wastage", "Variance", "Preparation", "Menu"}));
        // In the order of the tabs, because the loop below uses one index for both.
        const std::pair<const char*, const char*> empty[] = {
            {"report_cost_empty", "No active recipes."},
            {"report_consumption_empty", "No consumption yet."},
            {"report_wastage_empty", "No wastage yet."},
            {"report_variance_empty", "Enter a physical count to see variance."},
            {"report_preparation_empty", "No preparation batches yet."},
            {"report_menu_empty", "No menu recipes yet."},
        };
        for (int i = 0; i < tabs->count(); ++i) {
            // The tab is opened before its label is looked for, since a tab may not be filled
            // until then.
            tabs->setCurrentIndex(i);
            const auto& [name, text] = empty[i];
            auto* shown = page.findChild<QLabel*>(name);
            ASSERT_TRUE(shown) << name;
            EXPECT_EQ(shown->text(), text) << name;
        }
    }
    // Stays in force to the end of the test, so it covers the page and both pictures.
    test::AppThemeScope theme;
    kitchen.addProduct("paneer", "Paneer", "kg", 20, 200);
    kitchen.addProduct("P1", "Paneer tikka", "portion", 0, 0, 150);
    kitchen.kitchen.addRecipe("Tikka", "P1", {{.ingredientId = "paneer", .quantity = 0.2, .unit = "kg"}});
    kitchen.store().saveCount({{.ingredientId = "paneer", .name = "Paneer", .theoretical = 20, .physical = 19.5,
                                .unit = "kg"}});
    RecipeReportsPage page(kitchen.services());
    auto* tabs = page.findChild<QTabWidget*>("recipe_report_tabs");
    // The cost tab comes first, so its row must be there without any tab being chosen.
    EXPECT_EQ(page.findChildren<ListCard*>("report_cost_row").size(), 1);
    // Index 3 is Variance: 19.5 counted of 20 gives the pictures a row with a shortfall of 0.5 kg.
    tabs->setCurrentIndex(3);
    test::saveScreenPng(page, "recipe_screens", "recipe_reports_1440");
    test::saveScreenPng(page, "recipe_screens", "recipe_reports_1280", QSize(1280, 800));
}

TEST(RecipeReportsScreen, ALongReportShowsAScreenfulAtOnceAndTheRestInOrderOnce) {
    test::RecipeScreenKitchen kitchen;
    kitchen.addProduct("paneer", "Paneer", "kg", 20, 200);
    QStringList names;
    for (int i = 0; i < 100; ++i) {
        // Padded to three digits so that the order as text matches the order of making: unpadded,
        // R10 would sort before R2.
        names << QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));  // the store lists them by key
        kitchen.kitchen.addRecipe(names.last(), {}, {{.ingredientId = "paneer", .quantity = 0.1, .unit = "kg"}});
    }
    RecipeReportsPage page(kitchen.services());
    // Looks through the page afresh on each call, so later calls see rows added meanwhile. The
    // first label in a card is its title.
    const auto titles = [&page] {
        QStringList shown;
        for (ListCard* card : page.findChildren<ListCard*>("report_cost_row"))
            shown << card->findChildren<QLabel*>().first()->text();
        return shown;
    };
    const QStringList first = titles();
    // Bounds rather than an exact number: at least 12 rows at once, yet fewer than the 100 there
    // are.
    EXPECT_GE(first.size(), 12) << "the first screenful";
    EXPECT_LT(first.size(), names.size()) << "the rest comes once the screen shows";
    // The first rows must be the start of the full list, so that the rest can follow without
    // moving them.
    EXPECT_EQ(first, names.mid(0, first.size()));
    // Runs the event loop while it waits, which lets the page add its remaining rows, and fails if
    // they do not all arrive in time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return titles().size() == names.size(); }));
    // The size alone would pass with one row doubled and another lost, so the whole list is
    // compared.
    EXPECT_EQ(titles(), names);
}

// What each tab shows, worked out by hand: the rows as the cards read, title / subtitle / right.
TEST_F(RecipeReports, EachTabShowsItsFiguresAndTheOpeningReadsOnlyTheFirst) {
    consumption("c1", "SALE", "paneer", 0.4, 80);
    consumption("c2", "SALE", "onion", 0.5, 20);
    // Gives back only part of the paneer, so its row must remain with the net figures.
    consumption("c3", "SALE_REVERSAL", "paneer", 0.1, 20);
    ASSERT_TRUE(kitchen.inventory
                    .createMovement({.productId = "paneer", .type = StockMovementType::wastage, .quantity = 0.5,
                                     .note = "Wastage: Dropped"})
                    .has_value());
    kitchen.store().saveCount({{.ingredientId = "paneer", .name = "Paneer", .theoretical = 4, .physical = 3.5,
                                .unit = "kg"}});
    kitchen.store().saveBatch({.id = "b1", .batchNo = "GB-1", .recipeName = "Gravy", .actualQty = 2,
                               .remainingQty = 1.25, .yieldUnit = "kg", .totalCost = 120});
    kitchen.kitchen.settings().setTargetFoodCostPercent(25);
    kitchen.menuSales = {{"P1", {.quantity = 3, .revenue = 450}}, {"P2", {.quantity = 1, .revenue = 90}}};

    // A copy whose two readers are swapped for counting ones before the page is made, so that
    // every read the page asks for is counted.
    RecipeScreenServices services = kitchen.services();
    int wastageReads = 0;
    int salesReads = 0;
    services.wastage = [this, &wastageReads] { ++wastageReads; return kitchen.wastage->all(); };
    services.menuSales = [this, &salesReads] { ++salesReads; return kitchen.menuSales; };
    // Declared after the counters, which the readers hold by reference, so the page is destroyed
    // before them.
    RecipeReportsPage page(services);
    EXPECT_EQ(wastageReads + salesReads, 0) << "years of wastage and sales wait for their own tabs";

    // Tikka: 0.2 kg paneer at 200 = 40 of 150 sold at 3 for 450 (120 = 26.7%); soup: 0.25 kg
    // onion at 40 = 10 of 90 (11.1%); paneer 0.4 - 0.1 = 0.3 kg for 80 - 20; onion 0.5 kg for 20;
    // wasted 0.5 kg paneer at 200; counted 3.5 of 4 kg: -0.5 kg, -12.5%.
    const struct Tab { const char* name; QList<Row> rows; } tabs[] = {
        {"report_cost", {{"Extra cheese", "₹10.00 · sell ₹0.00", "—"},
                         {"Soup recipe", "₹10.00 · sell ₹90.00", "11.1%"},
                         {"Tikka recipe", "₹40.00 · sell ₹150.00", "26.7%"}}},
        {"report_consumption", {{"Paneer", "0.3 kg", "₹60.00"}, {"Onion", "0.5 kg", "₹20.00"}}},
        {"report_wastage", {{"Paneer", "Wastage: Dropped", "₹100.00"}}},
        {"report_variance", {{"Paneer", "Expected 4.0 kg · Actual 3.5 kg", "-0.5 kg\n-12.5%"}}},
        {"report_preparation", {{"Gravy", "GB-1 · made 2.0 kg · left 1.25 kg", "₹120.00"}}},
        {"report_menu", {{"Onion soup", "Sold 1 · revenue ₹90.00 · cost ₹10.00 · target 25%", "11.1%"},
                         {"Paneer tikka", "Sold 3 · revenue ₹450.00 · cost ₹120.00 · target 25%", "26.7%"}}},
    };
    auto* tabBar = page.findChild<QTabWidget*>("recipe_report_tabs");
    for (int round = 0; round < 2; ++round) {  // the second time round, each tab as it was made
        // One index picks both the tab and its expected rows, so the table above must keep the
        // order of the tabs.
        for (int i = 0; i < tabBar->count(); ++i) {
            SCOPED_TRACE(tabs[i].name);
            tabBar->setCurrentIndex(i);
            QList<Row> shown;
            // The search covers the whole page, with the tabs opened earlier still on it. The
            // object name, such as report_cost_row, picks out this tab's cards.
            for (ListCard* card : page.findChildren<ListCard*>(QString::fromLatin1(tabs[i].name) + "_row")) {
                QStringList texts;
                for (QLabel* label : card->findChildren<QLabel*>()) texts << label->text();
                // Checked before the texts are taken by position: title, subtitle, right.
                ASSERT_EQ(texts.size(), 3);
                shown.append({texts[0], texts[1], texts[2]});
            }
            // In the second round this also catches rows added again when a tab is reopened.
            EXPECT_EQ(shown, tabs[i].rows);
        }
    }
    // Every tab has been opened twice by now, so a single read each shows that the page keeps what
    // it first fetched.
    EXPECT_EQ(wastageReads, 1);
    EXPECT_EQ(salesReads, 1);
}

}  // namespace
}  // namespace morvane
