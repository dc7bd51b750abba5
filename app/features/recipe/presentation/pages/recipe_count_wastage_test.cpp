// The stock count and wastage screens over the real stock writer, with one in front that can
// refuse: what is stored before a refusal, what a retry adds, and wastage kept in the audit even
// when its screen closed while the stock moved.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/presentation/pages/recipe_count_page.h"
#include "features/recipe/presentation/pages/recipe_wastage_page.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/recipe_screen_kitchen.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// Reads the application-wide toast state, not a page, so it also works after a page was deleted.
// No toast gives an empty string.
QString toast() {
    return AppToast::data().value() ? AppToast::data().value()->message : QString();
}

// Returns ids, not display names, in the order given, so comparing the result also checks the
// sorting.
QStringList names(const QList<Product>& products) {
    QStringList found;
    for (const Product& product : products) found << product.id;
    return found;
}

// GoogleTest builds a new fixture for each test, so every test starts with these five products at
// their original stock and with no recipes until addRecipes is called.
class RecipeCountWastageScreens : public ::testing::Test {
protected:
    RecipeCountWastageScreens() {
        // The last two figures are stock and unit cost: 10 kg of onion at 40. The expectations
        // below depend on them.
        kitchen.addProduct("onion", "Onion", "kg", 10, 40);
        kitchen.addProduct("oil", "Oil", "litre", 5, 120);
        kitchen.addProduct("paneer", "Paneer", "kg", 4, 300);
        kitchen.addProduct("gravy", "Gravy", "kg", 2, 80);
        kitchen.addProduct("salt", "Salt", "kg", 3, 20);
    }

    // Each product gets onto the count by a different path: paneer from the first version of an
    // archived recipe, onion from its second version, oil as an ingredient of a preparation, and
    // gravy as the product that preparation makes. Salt appears only on an expanded line and
    // should stay off.
    void addRecipes() {
        RecipeDoc tikka{.id = "tikka", .name = "Tikka", .menuItemId = "P1", .status = RecipeStatus::archived};
        tikka.versions = {{.id = "t1", .ingredients = {{.ingredientId = "paneer", .quantity = 0.2, .unit = "kg"},
                                                       {.ingredientId = "salt", .quantity = 1, .expand = true}}},
                          {.id = "t2", .ingredients = {{.ingredientId = "onion", .quantity = 0.1, .unit = "kg"}}}};
        kitchen.store().save(tikka, RecipeAuditAction::recipeCreated);
        RecipeDoc gravy{.id = "g", .name = "Gravy", .recipeType = RecipeType::preparation, .menuItemId = "gravy"};
        gravy.versions = {{.id = "g1", .ingredients = {{.ingredientId = "oil", .quantity = 1, .unit = "litre"}}}};
        kitchen.store().save(gravy, RecipeAuditAction::recipeCreated);
    }

    // The product must have a row on the page, since the field is looked up by object name and
    // used without a null check.
    void count(QWidget& page, const char* id, const char* text) {
        page.findChild<QLineEdit*>(QStringLiteral("count_") + id)->setText(text);
    }

    // Pages take their services from here. Those declared in a test body are destroyed before the
    // fixture, so the services outlive them.
    test::RecipeScreenKitchen kitchen;
};

TEST_F(RecipeCountWastageScreens, TheCountListsWhatRecipesUseUnexpandedAndPreparedProducts) {
    const QList<Product> products = kitchen.products();
    EXPECT_EQ(names(RecipeCountPage::productsToCount({}, products)),
              (QStringList{"gravy", "oil", "onion", "paneer", "salt"}))
        << "with no recipe, every product";
    addRecipes();
    EXPECT_EQ(names(RecipeCountPage::productsToCount(kitchen.store().recipes(), products)),
              (QStringList{"gravy", "oil", "onion", "paneer"}))
        << "every version and status; salt is only expanded";
}

// The page handles products by name, so gravy and onion have already been read as valid when
// paneer fails. That makes the empty store at the end meaningful.
TEST_F(RecipeCountWastageScreens, ACountIsCheckedWholeBeforeAnythingIsStored) {
    test::AppThemeScope theme;
    RecipeCountPage page(kitchen.services());
    test::saveScreenPng(page, "recipe_screens", "recipe_count_1440");
    test::saveScreenPng(page, "recipe_screens", "recipe_count_1280", QSize(1280, 800));
    QTest::mouseClick(page.findChild<QPushButton*>("count_save"), Qt::LeftButton);
    EXPECT_EQ(toast(), "Enter at least one count");
    count(page, "gravy", "2");
    count(page, "oil", "   ");  // skipped
    count(page, "onion", "9");
    // The three texts fail differently: -1 is a number below zero, "lots" is no number, and "nan"
    // has to be refused by the parser because a comparison with zero would let it through.
    for (const char* bad : {"-1", "lots", "nan"}) {
        count(page, "paneer", bad);
        QTest::mouseClick(page.findChild<PrimaryButton*>("count_adjust")->button(), Qt::LeftButton);
        EXPECT_EQ(toast(), "Enter a valid count for Paneer") << bad;
    }
    // Neither the count nor any stock request may exist, although two of the fields were good.
    EXPECT_TRUE(kitchen.store().counts().isEmpty());
    EXPECT_TRUE(kitchen.inventory.asked.isEmpty());
}

// No recipes are added, so all five products are listed and the order of work is oil, onion,
// paneer. Gravy and salt stay blank and are skipped.
TEST_F(RecipeCountWastageScreens, ACorrectionRefusedHalfWayKeepsTheCountAndWhatWasPostedAndARetryFinishes) {
    RecipeCountPage page(kitchen.services());
    count(page, "oil", "5");     // as expected: stored, not moved
    count(page, "onion", "8");   // moved first
    count(page, "paneer", "0");  // refused
    kitchen.inventory.refusal = "Disk is full";
    // Oil is counted at its expected 5 and makes no request, so onion is the first call and paneer
    // the second, which is the one refused.
    kitchen.inventory.refuseCall = 2;
    QTest::mouseClick(page.findChild<PrimaryButton*>("count_adjust")->button(), Qt::LeftButton);
    EXPECT_EQ(toast(), "Disk is full");
    // After a refusal the page stays open and its button is usable again, which the retry below
    // needs.
    EXPECT_EQ(kitchen.pops, 0);
    EXPECT_FALSE(page.findChild<PrimaryButton*>("count_adjust")->isBusy());
    // All three counts are kept, including the paneer whose correction failed, because the count
    // is stored before any stock moves.
    EXPECT_EQ(kitchen.store().latestCount().size(), 3);
    EXPECT_EQ(kitchen.shop.product("onion").stock, 8);
    EXPECT_EQ(kitchen.shop.product("paneer").stock, 4);
    // The audit follows only a movement that succeeded, so paneer is missing here.
    EXPECT_EQ(kitchen.audits("stockAdjusted"), QStringList{"onion Physical stock correction"});
    // The log of requests includes the refused one, which lets the next check compare everything
    // that was asked for paneer.
    ASSERT_EQ(kitchen.inventory.asked.size(), 2);
    EXPECT_EQ(kitchen.inventory.asked[1],
              (CreateStockMovementParams{.productId = "paneer", .type = StockMovementType::adjustment, .quantity = 0,
                                         .newStock = 0, .unitCost = 300, .note = "Physical stock correction"}));

    kitchen.inventory.refusal.reset();
    // The fields still hold 5, 8 and 0 from the first attempt, so pressing again repeats the same
    // count against the new stock.
    QTest::mouseClick(page.findChild<PrimaryButton*>("count_adjust")->button(), Qt::LeftButton);
    EXPECT_EQ(toast(), "Count posted");
    EXPECT_EQ(kitchen.pops, 1);
    EXPECT_EQ(kitchen.shop.product("paneer").stock, 0) << "a count of 0 empties the stock";
    EXPECT_EQ(kitchen.audits("stockAdjusted"),
              (QStringList{"onion Physical stock correction", "paneer Physical stock correction"}))
        << "the onion, now at its count, is not moved again";
    // The retry stored a second count beside the first.
    EXPECT_EQ(kitchen.store().counts().size(), 2);
}

TEST_F(RecipeCountWastageScreens, WastageLeavesStockWithItsReasonOrIsRefusedWhole) {
    test::AppThemeScope theme;
    RecipeWastagePage page(kitchen.services());
    // Fills in the whole form, presses the button and returns the resulting message, so no value
    // from an earlier attempt carries over into the next.
    const auto record = [&](const char* product, const char* quantity, const char* reason, const char* notes) {
        auto* choice = page.findChild<QComboBox*>("wastage_product");
        choice->setCurrentIndex(choice->findData(QString::fromUtf8(product)));
        page.findChild<QLineEdit*>("wastage_quantity")->setText(quantity);
        auto* reasons = page.findChild<QComboBox*>("wastage_reason");
        reasons->setCurrentIndex(reasons->findText(reason));
        page.findChild<QLineEdit*>("wastage_notes")->setText(notes);
        QTest::mouseClick(page.findChild<PrimaryButton*>("wastage_record")->button(), Qt::LeftButton);
        return toast();
    };
    EXPECT_EQ(record("", "1", "Spoiled", ""), "Choose an ingredient");
    // Zero and unreadable text share one message.
    EXPECT_EQ(record("onion", "0", "Spoiled", ""), "Quantity must be greater than 0");
    EXPECT_EQ(record("onion", "ten", "Spoiled", ""), "Quantity must be greater than 0");
    // One more than the 10 kg in stock.
    EXPECT_EQ(record("onion", "11", "Spoiled", ""), "Not enough stock. Available: 10.0");
    // The four refusals must leave no audit entry and the stock as it was, or the figures checked
    // further down would be off.
    EXPECT_TRUE(kitchen.audits("wastageCreated").isEmpty());
    EXPECT_EQ(kitchen.shop.product("onion").stock, 10);
    test::saveScreenPng(page, "recipe_screens", "recipe_wastage_1440");
    test::saveScreenPng(page, "recipe_screens", "recipe_wastage_1280", QSize(1280, 800));

    // 10 less 1.5 leaves 8.5. The spaces around the notes are there to show that they are trimmed
    // before being joined to the reason.
    EXPECT_EQ(record("onion", "1.5", "Burnt", "  fridge off  "), "Wastage recorded");
    EXPECT_EQ(kitchen.pops, 1);
    EXPECT_EQ(kitchen.shop.product("onion").stock, 8.5);
    EXPECT_EQ(kitchen.inventory.asked.last().note, "Wastage: Burnt · fridge off");
    EXPECT_EQ(kitchen.inventory.asked.last().unitCost, 40);
    // The audit entry carries the reason alone, while the movement's note above also holds the
    // typed notes.
    EXPECT_EQ(kitchen.audits("wastageCreated"), QStringList{"onion Burnt"});
}

TEST_F(RecipeCountWastageScreens, WastageIsAuditedEvenWhenItsScreenClosedWhileTheStockMoved) {
    // Created on the heap because the callback below deletes it in the middle of the click.
    auto* page = new RecipeWastagePage(kitchen.services());
    auto* choice = page->findChild<QComboBox*>("wastage_product");
    choice->setCurrentIndex(choice->findData(QStringLiteral("oil")));
    // No reason is picked, so the audit check below also shows that the form starts with Spoiled.
    page->findChild<QLineEdit*>("wastage_quantity")->setText("1");
    // Toast state outlives a single test, so it is cleared here for the last check to mean that
    // this page showed nothing.
    AppToast::dismiss();
    kitchen.inventory.meanwhile = [page] { delete page; };
    // The page pointer is dangling once this returns; from here on only the kitchen may be asked.
    QTest::mouseClick(page->findChild<PrimaryButton*>("wastage_record")->button(), Qt::LeftButton);
    // The movement went through, 5 less 1, and was audited without the page.
    EXPECT_EQ(kitchen.shop.product("oil").stock, 4);
    EXPECT_EQ(kitchen.audits("wastageCreated"), QStringList{"oil Spoiled"});
    // A deleted page must not navigate either, or it would close whichever page is open by then.
    EXPECT_EQ(kitchen.pops, 0);
    EXPECT_FALSE(AppToast::data().value().has_value()) << "no message from a closed screen";
}

}  // namespace
}  // namespace morvane
