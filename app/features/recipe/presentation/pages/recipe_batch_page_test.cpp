// The preparation batch screen over the real stock writer and recipe store: the onion and oil
// batch, a prepared product kept in another unit, refusals that move nothing, and the recent list.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/app_toast.h"
#include "core/widgets/list_card.h"
#include "core/widgets/primary_button.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/presentation/pages/recipe_batch_page.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/recipe_screen_kitchen.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// Each test gets a fresh fixture, so stock, recipes and batches start from the same state whatever
// ran before.
class RecipeBatchScreen : public ::testing::Test {
protected:
    RecipeBatchScreen() {
        // Onion starts at 10 kg costing 40 each and oil at 5 litres costing 120, the figures
        // behind the expected costs below. The three bases differ only in their stock unit, to
        // cover the same unit, a convertible one and one of another family.
        kitchen.addProduct("onion", "Onion", "kg", 10, 40);
        kitchen.addProduct("oil", "Oil", "litre", 5, 120);
        kitchen.addProduct("base", "Onion base", "kg", 0, 0);
        kitchen.addProduct("base-g", "Onion base (g)", "g", 0, 0);
        kitchen.addProduct("base-pcs", "Onion base tubs", "pcs", 0, 0);
        preparation("fry", "Fried onion", "base");
    }

    // Every recipe made here yields 2 kg from 1 kg of onion and 0.5 litre of oil, so a batch of 5
    // kg uses 2.5 times those amounts.
    void preparation(const QString& id, const QString& name, const QString& product,
                     RecipeStatus status = RecipeStatus::active) {
        RecipeDoc recipe{.id = id, .name = name, .recipeType = RecipeType::preparation, .menuItemId = product,
                         .status = status, .yieldQty = 2, .yieldUnit = "kg"};
        recipe.versions = {{.id = id + "-v1", .status = RecipeStatus::active,
                            .ingredients = {{.ingredientId = "onion", .quantity = 1, .unit = "kg"},
                                            {.ingredientId = "oil", .quantity = 0.5, .unit = "litre"}}}};
        kitchen.store().save(recipe, RecipeAuditAction::recipeCreated);
    }

    // Fills the form, clicks, and returns the message of the toast then on show, or an empty
    // string if there is none. A recipe name that is not offered leaves the combo box without a
    // selection.
    QString make(RecipeBatchPage& page, const QString& recipe, const QString& actual, const QString& expected = {}) {
        auto* choice = page.findChild<QComboBox*>("batch_recipe");
        choice->setCurrentIndex(choice->findText(recipe));
        page.findChild<QLineEdit*>("batch_actual")->setText(actual);
        page.findChild<QLineEdit*>("batch_expected")->setText(expected);
        // The click goes to the inner button, as PrimaryButton is a wrapper around the one that
        // receives it.
        QTest::mouseClick(page.findChild<PrimaryButton*>("batch_create")->button(), Qt::LeftButton);
        return AppToast::data().value() ? AppToast::data().value()->message : QString();
    }

    double stock(const char* id) { return kitchen.shop.product(id).stock; }

    test::RecipeScreenKitchen kitchen;
};

TEST_F(RecipeBatchScreen, TheOnionAndOilBatchTakesItsIngredientsAndStoresItsCost) {
    RecipeBatchPage page(kitchen.services());
    EXPECT_EQ(page.findChild<QPushButton*>("batch_expiry")->text(),
              QStringLiteral("\U0001F4C5  ") +
                  QDateTime::fromMSecsSinceEpoch(kitchen.clock.nowMs()).addDays(2).toString("dd MMM yyyy"));
    const QString toast = make(page, "Fried onion", "5");
    // 5 kg from a 2 kg recipe scales by 2.5: onion goes from 10 to 7.5 and oil from 5 to 3.75,
    // while the base rises from 0 to 5.
    EXPECT_NEAR(stock("onion"), 7.5, 1e-9);
    EXPECT_NEAR(stock("oil"), 3.75, 1e-9);
    EXPECT_NEAR(stock("base"), 5, 1e-9);
    const QList<RecipeBatch> batches = kitchen.store().batches();
    ASSERT_EQ(batches.size(), 1);
    const RecipeBatch& batch = batches[0];
    EXPECT_EQ(batch.actualQty, 5);
    EXPECT_EQ(batch.remainingQty, 5);
    EXPECT_EQ(batch.expectedQty, 5) << "blank expected is the actual";
    EXPECT_DOUBLE_EQ(batch.totalCost, 250);  // 2.5 kg at 40 and 1.25 litre at 120
    EXPECT_DOUBLE_EQ(batch.costPerUnit, 50);
    EXPECT_EQ(batch.expiryMs, kitchen.clock.nowMs() + 172'800'000);
    EXPECT_EQ(toast, batch.batchNo + " · 5.0 kg · ₹50.00 / kg");
    EXPECT_EQ(kitchen.pops, 1);
}

TEST_F(RecipeBatchScreen, APreparedProductKeptInAnotherUnitComesInConvertedOrIsRefused) {
    // Both recipes are saved before the page is built, because the combo box is filled in the
    // constructor.
    preparation("fry-g", "Fried onion in grams", "base-g");
    preparation("fry-pcs", "Fried onion in tubs", "base-pcs");
    RecipeBatchPage page(kitchen.services());
    // The refusal comes before the button turns busy, so the same page can go on to make the next
    // batch.
    EXPECT_EQ(make(page, "Fried onion in tubs", "5"), "Cannot convert Onion base tubs from kg to pcs");
    EXPECT_EQ(stock("onion"), 10) << "nothing moved";
    EXPECT_TRUE(kitchen.store().batches().isEmpty());

    make(page, "Fried onion in grams", "5");
    EXPECT_NEAR(stock("base-g"), 5000, 1e-9);
    // The batch costs 250 in all; spread over 5000 g that is 0.05, the cost the stock side keeps
    // per gram.
    EXPECT_NEAR(kitchen.shop.product("base-g").purchasePrice, 0.05, 1e-9) << "₹50 a kg is 5 paise a gram";
    EXPECT_EQ(kitchen.store().batches()[0].remainingQty, 5) << "the batch counts in its yield unit";
}

TEST_F(RecipeBatchScreen, TheBatchIsKeptWhenTheScreenClosedWhileItsStockMoved) {
    // On the heap, because the hook set below deletes the page while its own create() is still
    // running.
    auto* page = new RecipeBatchPage(kitchen.services());
    auto* choice = page->findChild<QComboBox*>("batch_recipe");
    choice->setCurrentIndex(choice->findText("Fried onion"));
    page->findChild<QLineEdit*>("batch_actual")->setText("2");
    page->findChild<QLineEdit*>("batch_notes")->setText(" evening ");
    // Clears any toast left by an earlier test, so that the check for no toast at the end speaks
    // for this batch alone.
    AppToast::dismiss();
    // Runs during the stock posting, standing for a user who leaves the screen before it returns.
    kitchen.inventory.meanwhile = [page] { delete page; };
    QTest::mouseClick(page->findChild<PrimaryButton*>("batch_create")->button(), Qt::LeftButton);
    EXPECT_NEAR(stock("base"), 2, 1e-9);
    const QList<RecipeBatch> batches = kitchen.store().batches();
    ASSERT_EQ(batches.size(), 1) << "later numbers and batch draws go by the stored batches";
    // The notes were trimmed and copied before the posting, so they survive the field they came
    // from.
    EXPECT_EQ(batches[0].notes, "evening");
    EXPECT_EQ(kitchen.audits("batchCreated").size(), 1);
    EXPECT_FALSE(AppToast::data().value().has_value());
    EXPECT_EQ(kitchen.pops, 0);
}

TEST_F(RecipeBatchScreen, RefusalsStoreNothing) {
    // None of these three passes the page's filter: two fail on status and the last on its empty
    // product id. That leaves only the recipe from the fixture.
    preparation("draft", "Draft base", "base", RecipeStatus::draft);
    preparation("gone", "Archived base", "base", RecipeStatus::archived);
    preparation("loose", "No product base", "");
    RecipeBatchPage page(kitchen.services());
    auto* choice = page.findChild<QComboBox*>("batch_recipe");
    ASSERT_EQ(choice->count(), 1) << "drafts, archived and product-less preparations are not offered";
    // Text that is no finite number counts as 0 and gets the same refusal as a typed 0. "50"
    // passes the form's own checks and is refused by the stock posting, as it needs 25 kg of onion
    // with 10 in stock.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Quantity must be greater than 0"},     {"0", "Quantity must be greater than 0"},
        {"-2", "Quantity must be greater than 0"},   {"lots", "Quantity must be greater than 0"},
        {"inf", "Quantity must be greater than 0"},  {"50", "Only 10.0 kg left for Onion"},
    };
    for (const auto& [actual, message] : cases) EXPECT_EQ(make(page, "Fried onion", actual), message) << actual;
    // The quantity field still holds "50", so the message shows that the missing recipe is
    // reported ahead of any problem with the quantity.
    choice->setCurrentIndex(-1);
    QTest::mouseClick(page.findChild<PrimaryButton*>("batch_create")->button(), Qt::LeftButton);
    EXPECT_EQ(AppToast::data().value()->message, "Choose a preparation recipe");
    EXPECT_TRUE(kitchen.store().batches().isEmpty());
    EXPECT_EQ(stock("onion"), 10);
    EXPECT_TRUE(kitchen.shop.movements().isEmpty());
    EXPECT_EQ(kitchen.pops, 0);
}

// Thirteen batches are made so that the oldest must drop off the list. Each 0.5 kg batch takes
// 0.25 kg of onion and 0.125 litre of oil, so the starting stock covers them all.
TEST_F(RecipeBatchScreen, TheRecentListShowsTheNewestTwelveWithTheirVariance) {
    {
        RecipeBatchPage first(kitchen.services());
        make(first, "Fried onion", "0.5", "0.5");
    }
    for (int i = 0; i < 12; ++i) {
        // A minute between batches gives each its own production time, so that newest first is a
        // definite order.
        kitchen.setNow(kitchen.clock.nowMs() + 60'000);
        RecipeBatchPage again(kitchen.services());
        // Only the last batch gets its own expected yield, so the top row is the one with a
        // variance other than zero.
        make(again, "Fried onion", "0.5", i == 11 ? "0.75" : "");
    }
    test::AppThemeScope theme;
    // The day the kitchen's date picker will answer with when the expiry button is clicked.
    kitchen.pickDay = QDate(2025, 3, 20);
    RecipeBatchPage page(kitchen.services());
    QTest::mouseClick(page.findChild<QPushButton*>("batch_expiry"), Qt::LeftButton);
    EXPECT_EQ(page.findChild<QPushButton*>("batch_expiry")->text(), "\U0001F4C5  20 Mar 2025");
    QList<ListCard*> rows;
    // The object name picks out batch rows from any other list cards on the page.
    for (ListCard* row : page.findChildren<ListCard*>())
        if (row->objectName().startsWith("batch_row_")) rows << row;
    ASSERT_EQ(rows.size(), 12);
    const QList<RecipeBatch> batches = kitchen.store().batches();
    EXPECT_EQ(rows[0]->objectName(), "batch_row_" + batches[0].batchNo);
    EXPECT_NE(batches[0].batchNo, batches[1].batchNo) << "a day's batches are numbered on";
    // The second label of a row is its subtitle. 0.5 made against 0.75 expected gives -0.25, and
    // the next row, with expected left blank, gives 0.
    EXPECT_EQ(rows[0]->findChildren<QLabel*>()[1]->text(), "Made 0.5 kg · left 0.5 kg · variance -0.25 kg");
    EXPECT_EQ(rows[1]->findChildren<QLabel*>()[1]->text(), "Made 0.5 kg · left 0.5 kg · variance 0.0 kg");
    test::saveScreenPng(page, "recipe_screens", "recipe_batch_1440");
    test::saveScreenPng(page, "recipe_screens", "recipe_batch_1280", QSize(1280, 800));
}

}  // namespace
}  // namespace morvane
