// The recipe editor over a real recipe store: its checks in order, the versions a draft save and
// an activation leave, the cost block against the price and target, archive and delete.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/domain/recipe_batch.h"
#include "features/recipe/presentation/pages/recipe_edit_page.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/recipe_screen_kitchen.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// setCurrentIndex() raises currentIndexChanged but not activated, which Qt keeps for a user's own
// choice, so the signal is emitted by hand to reach handlers that listen for it. The assertion
// leaves only this helper: on an unknown text the box stays as it was and the test that called
// goes on.
void choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Every ingredient line repeats the same object names, and the last match stands for the line
// added last. The tests look the field up again after a choice instead of keeping a pointer, so a
// line editor that was rebuilt meanwhile does no harm. Without a match the result is null, which
// most callers use unchecked.
template <class Widget>
Widget* lastOf(QWidget& page, const char* name) {
    const QList<Widget*> found = page.findChildren<Widget*>(name);
    return found.isEmpty() ? nullptr : found.last();
}

// "(none)" means that the row does not exist, which differs from a row showing "—": without a
// price the food row has the dash while the target row is gone.
QString costRow(QWidget& page, const char* name) {
    auto* label = page.findChild<QLabel*>(QStringLiteral("recipe_cost_%1_value").arg(name));
    return label ? label->text() : QStringLiteral("(none)");
}

class RecipeEditScreen : public ::testing::Test {
protected:
    // The expected figures rest on these: paneer costs 200 per kg, onion 40 per kg, and the tikka
    // sells for 100. The ghee is built by hand because it has to be inactive. It is stocked in kg
    // like the others, so a line in g fails on its inactivity and not on its unit.
    RecipeEditScreen() {
        kitchen.addProduct("paneer", "Paneer", "kg", 20, 200);
        kitchen.addProduct("onion", "Onion", "kg", 20, 40);
        kitchen.addProduct("P1", "Paneer tikka", "portion", 0, 0, 100);
        Product old = test::StockTestShop::productOf("ghee", 5, 500);
        old.name = "Old ghee";
        old.unit = "kg";
        old.isActive = false;
        kitchen.shop.store(old);
    }

    void press(QWidget& page, bool activate) {
        if (activate)
            QTest::mouseClick(page.findChild<PrimaryButton*>("recipe_activate")->button(), Qt::LeftButton);
        else
            QTest::mouseClick(page.findChild<QPushButton*>("recipe_save_draft"), Qt::LeftButton);
    }

    // GoogleTest builds a new fixture for each test, so stored recipes and the pop count start
    // afresh every time. Within one test they add up, over several pages too.
    test::RecipeScreenKitchen kitchen;
};

// The page starts with several faults at once: no name, no link and no ingredient. Each step mends
// just the fault last reported, so the next message proves which check comes after it.
TEST_F(RecipeEditScreen, ANewRecipeIsCheckedInOrderAndSavedAsADraft) {
    RecipeEditPage page(kitchen.services(), std::nullopt);
    page.show();
    EXPECT_EQ(page.findChild<QLineEdit*>("recipe_yield")->text(), "1.0");
    EXPECT_EQ(page.findChild<QComboBox*>("recipe_yield_unit")->currentText(), "portion");
    EXPECT_EQ(page.findChild<QComboBox*>("recipe_type")->currentText(), "Direct");
    EXPECT_EQ(page.findChild<QComboBox*>("recipe_menu_item")->currentText(), "None");

    auto* error = page.findChild<QLabel*>("recipe_error");
    // Returns an empty text when the label is hidden, so a message left over from an earlier press
    // cannot satisfy an expectation. isVisibleTo() asks about the label in relation to the page
    // and not about the screen.
    const auto refusal = [&] {
        press(page, false);
        return error->isVisibleTo(&page) ? error->text() : QString();
    };
    EXPECT_EQ(refusal(), "Enter a recipe name");
    QTest::keyClicks(page.findChild<QLineEdit*>("recipe_name"), "Cheese topping");
    page.findChild<QLineEdit*>("recipe_yield")->setText("0");
    EXPECT_EQ(refusal(), "Yield must be greater than 0");
    page.findChild<QLineEdit*>("recipe_yield")->setText("2");
    EXPECT_EQ(refusal(), "Link a menu item, or enter a modifier name");
    // The spaces around the name are deliberate: the stored modifierKey is expected without them.
    page.findChild<QLineEdit*>("recipe_modifier")->setText(" Extra Cheese ");
    QTest::mouseClick(page.findChild<QPushButton*>("recipe_add_line"), Qt::LeftButton);
    EXPECT_EQ(refusal(), "Add at least one ingredient") << "a line without an ingredient is left out";

    choose(lastOf<QComboBox>(page, "recipe_line_ingredient"), "Paneer");
    struct Step {
        const char* ingredient;
        const char* qty;
        const char* unit;
        const char* waste;
        const char* message;
    };
    // Each row breaks one rule and keeps the rest valid, so the message can only come from that
    // rule. Wastage of 100 is refused here and 99.9 is accepted below, which makes the upper bound
    // exclusive. Paneer is stocked in kg, so g converts and litre does not.
    const Step steps[] = {
        {"Paneer", "0", "g", "0", "Quantity must be greater than 0"},
        {"Paneer", "50", "g", "100", "Wastage must be between 0 and 100"},
        {"Paneer", "50", "g", "-1", "Wastage must be between 0 and 100"},
        {"Old ghee", "50", "g", "0", "Old ghee is inactive"},
        {"Paneer", "50", "litre", "0", "Cannot convert litre of Paneer into kg"},
    };
    for (const Step& step : steps) {
        choose(lastOf<QComboBox>(page, "recipe_line_ingredient"), step.ingredient);
        choose(lastOf<QComboBox>(page, "recipe_line_unit"), step.unit);
        QLineEdit* qty = lastOf<QLineEdit>(page, "recipe_line_qty");
        qty->clear();
        // Key clicks raise textEdited as well as textChanged, while setText() raises only the
        // latter, so this is the input a user would give.
        QTest::keyClicks(qty, step.qty);
        QLineEdit* waste = lastOf<QLineEdit>(page, "recipe_line_waste");
        waste->clear();
        QTest::keyClicks(waste, step.waste);
        EXPECT_EQ(refusal(), step.message);
    }
    // Nine presses have been refused by now, four before the loop and five in it, and none may
    // have written anything.
    EXPECT_TRUE(kitchen.store().recipes().isEmpty());

    // The last step left 50 litre of paneer with no wastage. Changing the unit to g and the
    // wastage to 99.9 makes the line valid, and the quantity of 50 is carried through to the
    // stored version.
    choose(lastOf<QComboBox>(page, "recipe_line_unit"), "g");
    QLineEdit* waste = lastOf<QLineEdit>(page, "recipe_line_waste");
    waste->clear();
    QTest::keyClicks(waste, "99.9");
    press(page, false);
    EXPECT_EQ(AppToast::data().value()->message, "Draft saved");
    // One pop after nine refusals and one save: a refused save keeps the page open.
    EXPECT_EQ(kitchen.pops, 1);
    const QList<RecipeDoc> stored = kitchen.store().recipes();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].modifierKey, "Extra Cheese");
    EXPECT_EQ(stored[0].status, RecipeStatus::draft);
    EXPECT_EQ(stored[0].yieldQty, 2);
    ASSERT_EQ(stored[0].versions.size(), 1);
    EXPECT_EQ(stored[0].versions[0].number, 1);
    EXPECT_EQ(stored[0].versions[0].ingredients,
              (QList<RecipeLine>{{.ingredientId = "paneer", .quantity = 50, .unit = "g", .wastagePercent = 99.9}}));
}

// Saving replaces the old draft instead of adding to it, so there are two versions before and
// after. The new one is still number 3, because the number of the dropped draft is not used again.
TEST_F(RecipeEditScreen, AnActiveVersionWithADraftOpensOnTheDraftAndSavesVersionThree) {
    RecipeDoc tikka{.id = "tikka", .name = "Paneer tikka", .menuItemId = "P1", .status = RecipeStatus::active};
    // The two versions hold different quantities on purpose: 250.0 in the field can only come from
    // the draft, as the active version would show 0.2.
    tikka.versions = {
        {.id = "v1", .number = 1, .status = RecipeStatus::active,
         .ingredients = {{.ingredientId = "paneer", .quantity = 0.2, .unit = "kg"}}},
        {.id = "v2", .number = 2, .status = RecipeStatus::draft,
         .ingredients = {{.ingredientId = "paneer", .quantity = 250, .unit = "g"}}},
    };
    test::AppThemeScope theme;
    for (const bool activate : {false, true}) {
        SCOPED_TRACE(activate ? "save and activate" : "save draft");
        // Both passes store and open the same two versions, so the activation starts from v1 and
        // v2 and not from the version 3 that the first pass left.
        kitchen.store().save(tikka, RecipeAuditAction::recipeCreated);
        RecipeEditPage page(kitchen.services(), tikka);
        page.show();
        EXPECT_EQ(lastOf<QLineEdit>(page, "recipe_line_qty")->text(), "250.0");
        EXPECT_EQ(page.findChild<QPushButton*>("recipe_delete_draft"), nullptr) << "an active recipe";
        // Pictures are taken in the first pass only and before the press, so they show the editor
        // as it opens.
        if (!activate) test::saveScreenPng(page, "recipe_screens", "recipe_edit_1440");
        if (!activate) test::saveScreenPng(page, "recipe_screens", "recipe_edit_1280", QSize(1280, 800));
        press(page, activate);
        const RecipeDoc stored = *kitchen.store().recipe("tikka");
        ASSERT_EQ(stored.versions.size(), 2);
        EXPECT_EQ(stored.versions[0].id, "v1");
        // A draft save leaves v1 in force; an activation archives it, so that one active version
        // remains.
        EXPECT_EQ(stored.versions[0].status, activate ? RecipeStatus::archived : RecipeStatus::active);
        EXPECT_EQ(stored.versions[1].number, 3);
        EXPECT_EQ(stored.versions[1].status, activate ? RecipeStatus::active : RecipeStatus::draft);
        EXPECT_EQ(stored.versions[1].ingredients[0].quantity, 250);
        // This holds after a draft save as well: the recipe stays active because v1 still is,
        // though its newest version is a draft.
        EXPECT_EQ(stored.status, RecipeStatus::active);
        EXPECT_EQ(AppToast::data().value()->message, activate ? "Recipe activated" : "Draft saved");
    }
}

// 200 g of paneer is 0.2 kg × 200 = 40.00, which is 40 % of the price of 100 and so above the
// target of 35. The unit is never chosen, so the sum also shows that a new line counts in grams.
TEST_F(RecipeEditScreen, TheCostBlockComparesTheFoodCostWithThePriceAndTheTarget) {
    kitchen.kitchen.settings().setTargetFoodCostPercent(35);
    RecipeEditPage page(kitchen.services(), std::nullopt);
    QTest::keyClicks(page.findChild<QLineEdit*>("recipe_name"), "Tikka");
    EXPECT_EQ(costRow(page, "ingredients"), "(none)") << "no line yet";
    choose(page.findChild<QComboBox*>("recipe_menu_item"), "Paneer tikka");
    QTest::mouseClick(page.findChild<QPushButton*>("recipe_add_line"), Qt::LeftButton);
    choose(lastOf<QComboBox>(page, "recipe_line_ingredient"), "Paneer");
    lastOf<QLineEdit>(page, "recipe_line_qty")->clear();
    QTest::keyClicks(lastOf<QLineEdit>(page, "recipe_line_qty"), "200");
    EXPECT_EQ(costRow(page, "ingredients"), "₹40.00");
    EXPECT_EQ(costRow(page, "selling"), "₹100.00");
    EXPECT_EQ(costRow(page, "food"), "40.00%");
    EXPECT_EQ(costRow(page, "target"), "35.0% · Above target");

    // The line stays and only the price goes. With nothing to divide by, the percentage turns into
    // a dash and the comparison with the target disappears.
    choose(page.findChild<QComboBox*>("recipe_menu_item"), "None");
    EXPECT_EQ(costRow(page, "food"), "—");
    EXPECT_EQ(costRow(page, "target"), "(none)");
}

// The cost stayed on the quantity a line had when the screen was last drawn: 150 g of paneer at
// ₹200/kg and 200 g of onion at ₹40/kg showed ₹30.04, the onion still at its first 1 g.
TEST_F(RecipeEditScreen, EveryTypedQuantityOrWastageCostsAtOnceAndKeepsTheFieldBeingTyped) {
    RecipeEditPage page(kitchen.services(), std::nullopt);
    page.show();
    QTest::keyClicks(page.findChild<QLineEdit*>("recipe_name"), "Tikka");
    choose(page.findChild<QComboBox*>("recipe_menu_item"), "Paneer tikka");
    // A null ingredient adds no line and types into the last one again, so the third row changes
    // the wastage of the onion line.
    struct Typed {
        const char* ingredient;
        const char* field;
        const char* text;
        const char* cost;
    };
    // 0.150 kg × 200 = 30.00; with 0.200 kg × 40 = 8.00 the dish costs 38.00; 5 % more onion is
    // 0.210 kg, 8.40, so 38.40.
    const Typed kTyped[] = {{"Paneer", "recipe_line_qty", "150", "₹30.00"},
                            {"Onion", "recipe_line_qty", "200", "₹38.00"},
                            {nullptr, "recipe_line_waste", "5", "₹38.40"}};
    for (const Typed& typed : kTyped) {
        SCOPED_TRACE(typed.text);
        if (typed.ingredient) {
            QTest::mouseClick(page.findChild<QPushButton*>("recipe_add_line"), Qt::LeftButton);
            choose(lastOf<QComboBox>(page, "recipe_line_ingredient"), typed.ingredient);
        }
        QLineEdit* field = lastOf<QLineEdit>(page, typed.field);
        field->setFocus();
        // Selecting first lets the typed text replace the value a new line starts with, instead of
        // being added to it.
        field->selectAll();
        QTest::keyClicks(field, typed.text);
        EXPECT_EQ(costRow(page, "ingredients"), typed.cost);
        // The same pointer has to come back. Had a keystroke rebuilt the lines, the lookup would
        // find another widget, and the remaining keys would have gone to the old one.
        EXPECT_EQ(lastOf<QLineEdit>(page, typed.field), field) << "the line being typed in was rebuilt";
        EXPECT_EQ(field->text(), typed.text);
    }
    EXPECT_EQ(costRow(page, "food"), "38.40%");
}

TEST_F(RecipeEditScreen, ADraftThatABatchNamesIsNotDeletedButCanBeArchived) {
    // The draft has no menu item, modifier or line, so a save would refuse it; archiving and
    // deleting do not go through those checks.
    const RecipeDoc draft{.id = "base", .name = "Masala base", .status = RecipeStatus::draft};
    kitchen.store().save(draft, RecipeAuditAction::recipeCreated);
    // The batch's recipeId is what makes the draft count as used.
    kitchen.store().saveBatch({.id = "b1", .batchNo = "MB-1", .recipeId = "base"});
    {
        RecipeEditPage page(kitchen.services(), draft);
        QTest::mouseClick(page.findChild<QPushButton*>("recipe_delete_draft"), Qt::LeftButton);
        EXPECT_EQ(AppToast::data().value()->message, "This recipe is already used. Archive it instead.");
        // The refusal leaves the page open, so the same page can go on to archive the recipe.
        EXPECT_EQ(kitchen.pops, 0);
        QTest::mouseClick(page.findChild<QPushButton*>("recipe_archive"), Qt::LeftButton);
        EXPECT_EQ(kitchen.pops, 1);
        EXPECT_EQ(kitchen.store().recipe("base")->status, RecipeStatus::archived);
    }
    const RecipeDoc unused{.id = "spare", .name = "Spare", .status = RecipeStatus::draft};
    kitchen.store().save(unused, RecipeAuditAction::recipeCreated);
    RecipeEditPage page(kitchen.services(), unused);
    QTest::mouseClick(page.findChild<QPushButton*>("recipe_delete_draft"), Qt::LeftButton);
    // The count runs on from the archiving above: one pop there and one for this deletion.
    EXPECT_EQ(kitchen.pops, 2);
    EXPECT_FALSE(kitchen.store().recipe("spare").has_value());
}

}  // namespace
}  // namespace morvane
