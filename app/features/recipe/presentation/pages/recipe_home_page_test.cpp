// The recipe home screen over a real recipe store and stock writer: the day's figures before and
// after midnight, the filters and the search, the shortcuts' rights, and the settings card.
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/list_card.h"
#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/presentation/pages/recipe_home_page.h"
#include "tests/support/fixed_time_zone.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/recipe_screen_kitchen.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// Milliseconds of a wall-clock moment in March 2026, read in the local time zone, so the result is
// repeatable only while the fixture's fixed zone is in force.
std::int64_t at(int day, int hour, int minute) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

// Reads the figure as the user sees it, so expectations carry the rupee sign. The name must be one
// the dashboard has, as the label is used without a check.
QString figure(QWidget& page, const char* name) {
    return page.findChild<QLabel*>(QStringLiteral("recipe_dash_%1_value").arg(name))->text();
}

// Ids of the tiles left showing, in child order. A filter hides tiles and keeps the widgets, so
// finding a card is not enough. isVisibleTo asks whether it would show if the page did, which
// works although these tests never show the page.
QStringList tiles(QWidget& page) {
    QStringList names;
    for (ListCard* card : page.findChildren<ListCard*>())
        if (card->objectName().startsWith("recipe_tile_") && card->isVisibleTo(&page))
            names << card->objectName().mid(12);
    return names;
}

// A draft without lines gets no version at all, while any other recipe gets a single version
// "<id>-v1", even when its lines are empty. That gives the tests both an absent and a filled
// version.
RecipeDoc recipe(const QString& id, const QString& name, RecipeStatus status, const QString& menuItem,
                 const QList<RecipeLine>& lines) {
    RecipeDoc doc{.id = id, .name = name, .menuItemId = menuItem, .status = status};
    if (status != RecipeStatus::draft || !lines.isEmpty())
        doc.versions = {{.id = id + "-v1", .status = status == RecipeStatus::draft ? RecipeStatus::draft : status,
                         .ingredients = lines}};
    return doc;
}

class RecipeHomeScreen : public ::testing::Test {
protected:
    // Two stocked ingredients and three items for sale. The soup is priced 0 and the lassi 60,
    // which lets the tests tell an unpriced item from a priced one where missing recipes are
    // counted.
    RecipeHomeScreen() {
        kitchen.addProduct("onion", "Onion", "kg", 50, 40);
        kitchen.addProduct("paneer", "Paneer", "kg", 50, 300);
        kitchen.addProduct("P1", "Paneer tikka", "portion", 0, 0, 200);
        kitchen.addProduct("P2", "Onion soup", "portion", 0, 0, 0);
        kitchen.addProduct("P3", "Lassi", "glass", 0, 0, 60);
    }

    // Declared before the kitchen because members are built in this order: the kitchen's starting
    // time is worked out by at(), which needs the zone already set.
    test::FixedTimeZone zone;
    test::RecipeScreenKitchen kitchen{at(7, 23, 40)};
};

TEST_F(RecipeHomeScreen, TheDaysConsumptionAndWastageStartAgainAtMidnight) {
    kitchen.kitchen.addRecipe("r1", "P1", {{.ingredientId = "paneer", .quantity = 0.2, .unit = "kg"}});
    // Writes the raw document stamped with the kitchen's current time, so the clock must be set
    // before each call. The text beside the real item checks that an entry which is no map is
    // passed over and adds nothing.
    const auto consumption = [&](const char* id, const char* type, double cost) {
        kitchen.store().putConsumption({{"kind", "consumption"}, {"id", id}, {"sourceType", type},
                                        {"createdAtMs", kitchen.clock.nowMs()},
                                        {"items", {{{"ingredientId", "paneer"}, {"cost", cost}}, "not a map"}}});
    };
    consumption("c0", "SALE", 500);  // yesterday
    // Twenty-five minutes after the fixture's start, but on the next date: the 500 stored above
    // now belongs to yesterday.
    kitchen.setNow(at(8, 0, 5));
    consumption("c1", "SALE", 60);
    consumption("c2", "SALE_REVERSAL", 60);  // never subtracted
    ASSERT_TRUE(kitchen.inventory
                    .createMovement({.productId = "onion", .type = StockMovementType::wastage, .quantity = 0.5})
                    .has_value());  // valued at the onion's price, 40 a kg
    // Late on the same date, so the sale and the wastage of five past midnight must still count:
    // 60 for the sale, and 0.5 kg at 40 = 20 for the wastage.
    kitchen.setNow(at(8, 23, 55));

    test::AppThemeScope theme;
    RecipeHomePage page(kitchen.services());
    EXPECT_EQ(figure(page, "today_consumption"), "₹60");
    EXPECT_EQ(figure(page, "today_wastage"), "₹20");
    EXPECT_EQ(figure(page, "recipes"), "1");
    EXPECT_EQ(figure(page, "active"), "1");
    EXPECT_EQ(figure(page, "missing_recipe"), "1");  // the lassi; the soup is priced 0
    EXPECT_EQ(figure(page, "low_stock"), "1");        // the tikka sells from a recipe with no stock
    test::saveScreenPng(page, "recipe_screens", "recipe_home_1440");
    test::saveScreenPng(page, "recipe_screens", "recipe_home_1280", QSize(1280, 800));

    // Six minutes later the date has changed. The figures are read only in a rebuild, so one is
    // asked for before they can drop to zero.
    kitchen.setNow(at(9, 0, 1));
    page.rebuild();
    EXPECT_EQ(figure(page, "today_consumption"), "₹0");
    EXPECT_EQ(figure(page, "today_wastage"), "₹0");
}

TEST_F(RecipeHomeScreen, FiltersAndTheSearchNarrowTheRecipes) {
    RecipeStore& store = kitchen.store();
    store.save(recipe("tikka", "Paneer tikka", RecipeStatus::active, "P1",
                      {{.ingredientId = "paneer", .quantity = 0.2, .unit = "kg"}}),
               RecipeAuditAction::recipeCreated);  // 60 of 200: 30 %
    // The line names a product that does not exist, so the recipe has an ingredient but no cost:
    // it belongs under "nocost" and not under "noing".
    store.save(recipe("soup", "Onion soup", RecipeStatus::active, "P2", {{.ingredientId = "ghost", .quantity = 1}}),
               RecipeAuditAction::recipeCreated);  // costs nothing
    store.save(recipe("new", "Masala base", RecipeStatus::draft, "", {}), RecipeAuditAction::recipeCreated);
    store.save(recipe("old", "Old lassi", RecipeStatus::archived, "P3", {{.ingredientId = "onion", .quantity = 1}}),
               RecipeAuditAction::recipeCreated);
    // Set below the tikka's 30 % so that "high" has something to find. The soup has no price to
    // take a percentage of, and the archived lassi has no active version to cost.
    kitchen.kitchen.settings().setTargetFoodCostPercent(25);

    RecipeHomePage page(kitchen.services());
    EXPECT_EQ(tiles(page), (QStringList{"new", "old", "soup", "tikka"})) << "sorted by name";
    struct Case {
        const char* filter;
        const char* search;
        QStringList shown;
    };
    // All cases run on one page, so each also shows that tiles hidden by the case before come
    // back. "missing" stands last because the checks after the loop need that list open.
    const Case cases[] = {
        {"active", "", {"soup", "tikka"}},
        {"draft", "", {"new"}},
        {"archived", "", {"old"}},
        {"nocost", "", {"soup"}},
        {"noing", "", {"new"}},
        {"high", "", {"tikka"}},
        {"all", "paneer", {"tikka"}},  // its name, and its ingredient
        {"all", "onion", {"old", "soup"}},  // a name, and an ingredient of the archived lassi
        {"all", "lassi", {"old"}},
        {"active", "lassi", {}},
        {"missing", "", {}},
    };
    auto* search = page.findChild<QLineEdit*>("recipe_search");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + c.search);
        QTest::mouseClick(page.findChild<AppSelectChip*>(QStringLiteral("recipe_filter_") + c.filter), Qt::LeftButton);
        search->setText(c.search);
        EXPECT_EQ(tiles(page), c.shown);
    }
    // The last label of a row holds its status. The lassi does have a recipe, but an archived one,
    // which does not count as configured.
    EXPECT_EQ(page.findChild<ListCard*>("recipe_missing_P1")->findChildren<QLabel*>().last()->text(), "Configured");
    EXPECT_EQ(page.findChild<ListCard*>("recipe_missing_P3")->findChildren<QLabel*>().last()->text(), "Missing");
    search->setText("lassi");
    // Unlike the tiles, these rows are made anew for each search, so one that does not match is
    // gone and not merely hidden.
    EXPECT_EQ(page.findChild<ListCard*>("recipe_missing_P1"), nullptr);
    search->clear();
    // Looks for the row alone and not its status: a price of 0 keeps an item out of the
    // dashboard's missing count but not out of this list.
    EXPECT_NE(page.findChild<ListCard*>("recipe_missing_P2"), nullptr) << "a 0-priced item is listed as missing";
    search->setText("no such item");
    EXPECT_NE(page.findChild<QLabel*>("recipe_missing_none"), nullptr);

    // The test asks for no rebuild after this change. Were the 25 still in force, the tikka at 30
    // % would stay in the list.
    kitchen.kitchen.settings().setTargetFoodCostPercent(0);
    QTest::mouseClick(page.findChild<AppSelectChip*>("recipe_filter_high"), Qt::LeftButton);
    search->clear();
    EXPECT_TRUE(tiles(page).isEmpty()) << "no target, nothing above it";
}

TEST_F(RecipeHomeScreen, ShortcutsNeedTheirRightOrTheRecipesRightAndLeadOnlyToPagesThatExist) {
    // Must be set before the page is built, since the shortcut to a missing route is left out
    // altogether.
    kitchen.missingRoutes = {"/recipes/count"};
    kitchen.denied = {AppPermission::foodCost};
    RecipeHomePage page(kitchen.services());
    EXPECT_EQ(page.findChild<AppSelectChip*>("recipe_nav_count"), nullptr);
    QTest::mouseClick(page.findChild<AppSelectChip*>("recipe_nav_reports"), Qt::LeftButton);
    EXPECT_EQ(kitchen.pushed, QStringList{"/recipes/reports"}) << "the recipes right opens the reports";

    // Changed while the page is open, so the right has to be checked at the click. With both
    // rights gone nothing is pushed and the count stays at 1.
    kitchen.denied = {AppPermission::preparations, AppPermission::recipes};
    QTest::mouseClick(page.findChild<AppSelectChip*>("recipe_nav_batch"), Qt::LeftButton);
    EXPECT_EQ(kitchen.pushed.size(), 1);
    EXPECT_EQ(AppToast::data().value()->message, "Your role (Cashier) cannot access this.");

    QTest::mouseClick(page.findChild<QPushButton*>("recipe_create"), Qt::LeftButton);
    EXPECT_EQ(kitchen.pushed.last(), "/recipes/edit");
    EXPECT_FALSE(kitchen.lastExtra.has_value()) << "a new recipe";
}

TEST_F(RecipeHomeScreen, TheSettingsCardStoresThePolicyAndTheTarget) {
    // Set before the page is built, as the field takes its text from the stored target then.
    kitchen.kitchen.settings().setTargetFoodCostPercent(27.5);
    RecipeHomePage page(kitchen.services());
    auto* target = page.findChild<QLineEdit*>("recipe_target");
    EXPECT_EQ(target->text(), "27.5");
    // Text that is no number and a negative number both end as 0, the value that means no target.
    const std::pair<const char*, double> typed[] = {{"30", 30}, {"lots", 0}, {"-4", 0}};
    for (const auto& [text, stored] : typed) {
        target->setText(text);
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(kitchen.kitchen.settings().targetFoodCostPercent(), stored) << text;
    }
    auto* policy = page.findChild<QComboBox*>("recipe_policy");
    policy->setCurrentIndex(1);
    // Setting the index in code does not emit activated, which Qt keeps for a choice by the user,
    // so the test emits it by hand.
    emit policy->activated(1);
    EXPECT_EQ(kitchen.kitchen.settings().policy(), RecipeShortPolicy::blockSale);
}

}  // namespace
}  // namespace morvane
