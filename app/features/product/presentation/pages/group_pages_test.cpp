// The group pages and the product forms' group editors: what the variant and add-on editor saves,
// what the modifier editor hands the form, what the item groups page sends to the product list,
// and the pages drawn at both desktop sizes.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/catalog/category_group_docs.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/product/presentation/pages/catalog_group_draft.h"
#include "features/product/presentation/pages/catalog_group_edit_page.h"
#include "features/product/presentation/pages/catalog_groups_page.h"
#include "features/product/presentation/pages/item_groups_page.h"
#include "features/product/presentation/widgets/assign_items_dialog.h"
#include "features/product/presentation/widgets/item_group_dialog.h"
#include "features/product/presentation/widgets/modifier_groups_editor.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/product_screen_shop.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// Covers a whole price, a price with a fraction and an inactive choice. The kind is not set here,
// and the tests rely on the default being a variant group.
CatalogGroup sizes(const QString& id = QStringLiteral("grp_1")) {
    CatalogGroup group;
    group.id = id;
    group.name = QStringLiteral("Pizza Size");
    group.choices = {{"ch_1", "Small", 120, "", 0, true}, {"ch_2", "Large", 240.5, "", 1, true},
                     {"ch_3", "Party", 400, "", 2, false}};
    return group;
}

// GoogleTest builds a new fixture for each test, so groups and products stored in one test do not
// reach the next.
class GroupEditorsTest : public ::testing::Test {
protected:
    test::ProductScreenShop shop;
};

// Works on the draft alone, without widgets: first the starting values of both kinds, then the two
// warnings, then a full save.
TEST_F(GroupEditorsTest, AGroupSavesItsNamedRowsWithTheirPlacesAndReadableNumbers) {
    CatalogGroupDraft draft = CatalogGroupDraft::of(ModifierKind::variation, std::nullopt, shop.base.stock.clock);
    EXPECT_TRUE(draft.required);
    EXPECT_FALSE(draft.multi);
    EXPECT_EQ(CatalogGroupDraft::of(ModifierKind::addon, std::nullopt, shop.base.stock.clock).multi, true);
    ASSERT_EQ(draft.choices.size(), 1u);
    // `std::get` throws if the variant holds a group, so this also checks that the save was
    // stopped. The draft lacks both a name and a choice here, and the name is asked for first.
    EXPECT_EQ(std::get<QString>(draft.toGroup(shop.base.stock.clock)), "Enter a group name");
    draft.name = QStringLiteral("  Size ");
    EXPECT_EQ(std::get<QString>(draft.toGroup(shop.base.stock.clock)), "Add at least one choice");

    // Rows 0 and 2 have no name and are left out, row 2 even though it has a price. Rows 1 and 3
    // are saved with sort 1 and 3, and the unreadable price 1.2.3 becomes 0.
    draft.choices = {{"ch_a", "", "", "", true},
                     {"ch_b", " Small ", "50", " thin ", true},
                     {"ch_c", "  ", "9", "", true},
                     {"ch_d", "Large", "1.2.3", "", false}};
    // A cleared number field is saved as 0, while the typed minimum of 2 is kept.
    draft.sort = QString();
    draft.min = QStringLiteral("2");
    const CatalogGroup saved = std::get<CatalogGroup>(draft.toGroup(shop.base.stock.clock));
    EXPECT_EQ(saved.name, "Size");
    EXPECT_EQ(saved.sort, 0);
    EXPECT_EQ(saved.min, 2);
    EXPECT_TRUE(saved.active);
    // Only the prefix is compared, since the rest of the id is generated.
    EXPECT_TRUE(saved.id.startsWith("grp_"));
    ASSERT_EQ(saved.choices.size(), 2u);
    EXPECT_EQ(saved.choices[0], (CatalogChoice{"ch_b", "Small", 50, "thin", 1, true}));
    EXPECT_EQ(saved.choices[1], (CatalogChoice{"ch_d", "Large", 0, "", 3, false}));
}

TEST_F(GroupEditorsTest, DefaultsFollowTheSingleChoiceRuleAndLeaveWithTheirRow) {
    CatalogGroupDraft draft = CatalogGroupDraft::of(ModifierKind::variation, sizes(), shop.base.stock.clock);
    // A price with a fraction is shown with two decimals, a whole one with none.
    EXPECT_EQ(draft.choices[1].price, "240.50");
    EXPECT_EQ(draft.choices[0].price, "120");
    // The group allows a single pick, so ticking ch_2 removes ch_1.
    draft.setDefault("ch_1", true);
    draft.setDefault("ch_2", true);
    EXPECT_EQ(draft.defaults, QStringList{"ch_2"});
    draft.multi = true;
    // Defaults are kept in the order they were ticked, not in row order, so ch_1 comes second.
    draft.setDefault("ch_1", true);
    EXPECT_EQ(draft.defaults, (QStringList{"ch_2", "ch_1"}));
    draft.multi = false;  // ticks made before stay
    EXPECT_EQ(draft.defaults.size(), 2);
    // Row 1 is ch_2, so its default goes with it and ch_1 is left.
    draft.removeChoice(1, shop.base.stock.clock);
    EXPECT_EQ(draft.defaults, QStringList{"ch_1"});
    // Cuts the rows down to ch_1 so that the next call removes the last one.
    draft.choices.resize(1);
    draft.removeChoice(0, shop.base.stock.clock);
    ASSERT_EQ(draft.choices.size(), 1u);
    EXPECT_TRUE(draft.choices[0].name.isEmpty()) << "the last row goes for an empty one";
    EXPECT_TRUE(draft.defaults.isEmpty());
}

// Starts from three new groups, each with only blank options, and checks what every edit in the
// table leaves in the published JSON.
TEST_F(GroupEditorsTest, TheModifierEditorHandsOnlyNamedGroupsAndChoices) {
    std::vector<ProductModifierGroup> cards;
    // `newGroup` is given the cards so far, which is how the second variant group gets the label
    // Size 2 instead of a repeated Size.
    cards.push_back(ModifierGroupsEditor::newGroup(ModifierKind::variation, cards));
    EXPECT_EQ(cards[0].label, "Size");
    cards.push_back(ModifierGroupsEditor::newGroup(ModifierKind::variation, cards));
    EXPECT_EQ(cards[1].label, "Size 2");
    cards.push_back(ModifierGroupsEditor::newGroup(ModifierKind::addon, cards));
    EXPECT_EQ(cards[2].label, "Add-ons");
    EXPECT_TRUE(cards[0].required);
    EXPECT_FALSE(cards[2].required);

    // `published` is a marker that selects the checks in the loop below, not the expected JSON.
    struct Case {
        const char* name;
        std::function<void(std::vector<ProductModifierGroup>&)> edit;
        QString published;  // "", or which group alone is handed on
    };
    const Case cases[] = {
        {"groups with only empty rows hand nothing", [](auto&) {}, ""},
        {"a named choice makes the group",
         [](auto& g) {
             // One edit covers three rules: the name is trimmed, the price of -5 comes out as 0,
             // and the sort number 4 is kept.
             g[0].options[0].name = " Small ";
             g[0].options[0].price = -5;
             g[0].sort = 4;
         },
         "size"},
        {"a blank label leaves its group out", [](auto& g) {
             // The option has a name here, so the blank label alone is what leaves the group out.
             g[2].label = "   ";
             g[2].options[0].name = "Cheese";
         }, ""},
        {"an extra is never required", [](auto& g) {
             // The flag is set on purpose, and publishing must turn it off again for an add-on.
             g[2].options[0].name = "Cheese";
             g[2].required = true;
         }, "required-false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits its own copy, so no change carries over to the next.
        std::vector<ProductModifierGroup> edited = cards;
        c.edit(edited);
        const QString json = ModifierGroupsEditor::published(edited);
        if (c.published == "required-false") {
            // Reading the JSON back lets the test compare values without depending on how the text
            // is laid out.
            const std::vector<ProductModifierGroup> read = parseModifiersJson(json);
            ASSERT_EQ(read.size(), 1u);
            EXPECT_FALSE(read[0].required);
            EXPECT_EQ(read[0].label, "Add-ons");
        } else if (c.published.isEmpty()) {
            EXPECT_EQ(json, "");
        } else {
            const std::vector<ProductModifierGroup> read = parseModifiersJson(json);
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(read[0].label, "Size");
            EXPECT_EQ(read[0].sort, 4);
            ASSERT_EQ(read[0].options.size(), 1u);
            EXPECT_EQ(read[0].options[0].name, "Small");
            EXPECT_EQ(read[0].options[0].price, 0);
        }
    }
}

TEST_F(GroupEditorsTest, TheModifierEditorCardsPublishAsTheUserTypes) {
    // Starts with a value the editor would not hand over, so the empty string expected after the
    // first click proves that the callback ran.
    QString handed = QStringLiteral("unset");
    ModifierGroupsEditor editor({}, [&](QString json) { handed = std::move(json); });
    // The new group has no named option yet, so there is nothing to publish.
    QTest::mouseClick(editor.findChild<QPushButton*>("modifier_add_sizes"), Qt::LeftButton);
    EXPECT_EQ(handed, "");
    QTest::keyClicks(editor.findChild<QLineEdit*>("modifier_name_0_0"), "Small");
    // The field keeps the text as typed, while the published price is 0 as long as the text is not
    // a number.
    QTest::keyClicks(editor.findChild<QLineEdit*>("modifier_price_0_0"), "1.2.3");
    EXPECT_EQ(editor.findChild<QLineEdit*>("modifier_price_0_0")->text(), "1.2.3");
    std::vector<ProductModifierGroup> read = parseModifiersJson(handed);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].options[0].price, 0);
    QTest::mouseClick(editor.findChild<QPushButton*>("modifier_kind_0_extra"), Qt::LeftButton);
    // No event loop runs in the test, so widgets waiting for `deleteLater` are removed by hand;
    // otherwise `findChild` could still find the old required box.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    read = parseModifiersJson(handed);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].kind, ModifierKind::addon);
    EXPECT_FALSE(read[0].required);
    EXPECT_EQ(editor.findChild<QCheckBox*>("modifier_required_0"), nullptr) << "only sizes ask for it";
    // Removing the only group must hand over an empty string, so the form does not keep the
    // previous JSON.
    QTest::mouseClick(editor.findChild<QWidget*>("modifier_remove_0"), Qt::LeftButton);
    EXPECT_EQ(handed, "");
}

// Goes through the real page and store: a refused delete, a confirmed one, then a new add-on group
// typed in and saved.
TEST_F(GroupEditorsTest, TheEditorSavesThroughTheStoreAndDeletesOnlyWhenConfirmed) {
    shop.groups.save(sizes());
    shop.base.pushedDepth = 1;
    CatalogGroupEditPage page({ModifierKind::variation, shop.groups.byId("grp_1"), shop.groups, shop.base.stock.clock,
                               shop.base.navigation()});
    QTest::mouseClick(page.findChild<QWidget*>("group_delete"), Qt::LeftButton);
    ASSERT_NE(page.deleteQuestion(), nullptr);
    // `reject` emits `finished` before it returns, so the page has already forgotten this dialog
    // and the next click can open another.
    page.deleteQuestion()->reject();
    EXPECT_TRUE(shop.groups.byId("grp_1"));
    QTest::mouseClick(page.findChild<QWidget*>("group_delete"), Qt::LeftButton);
    // The removal and the pop both happen inside this call, through the `finished` handler, so the
    // results can be checked right after it.
    page.deleteQuestion()->accept();
    EXPECT_FALSE(shop.groups.byId("grp_1"));
    EXPECT_EQ(shop.base.visited.last(), "pop");

    // A new group has nothing stored to delete, and its draft already holds one empty row, which
    // is why choice_name_0 exists without a click on the add button.
    CatalogGroupEditPage fresh({ModifierKind::addon, std::nullopt, shop.groups, shop.base.stock.clock,
                                shop.base.navigation()});
    EXPECT_EQ(fresh.findChild<QWidget*>("group_delete"), nullptr);
    QTest::keyClicks(fresh.findChild<QLineEdit*>("group_name"), "Toppings");
    QTest::keyClicks(fresh.findChild<QLineEdit*>("choice_name_0"), "Cheese");
    QTest::keyClicks(fresh.findChild<QLineEdit*>("choice_price_0"), "30");
    // Called directly instead of clicking the button; the typed text is already in the draft
    // because the fields write to it on each change.
    fresh.save();
    const std::vector<CatalogGroup> addons = shop.groups.ofKind(ModifierKind::addon);
    ASSERT_EQ(addons.size(), 1u);
    EXPECT_EQ(addons[0].name, "Toppings");
    EXPECT_EQ(addons[0].choices[0].price, 30);
}

TEST_F(GroupEditorsTest, TheListShowsActiveChoicesWithWholeRupeesAndSwitchesGroups) {
    // Party is inactive and left out, and 240.5 is rounded to ₹241.
    EXPECT_EQ(CatalogGroupsPage::subtitleOf(sizes()), "Active · Small · ₹120, Large · ₹241");
    CatalogGroup off = sizes();
    off.active = false;
    // The group still has three choices, but none is active, so the subtitle must say so instead
    // of listing names.
    for (CatalogChoice& choice : off.choices) choice.active = false;
    EXPECT_EQ(CatalogGroupsPage::subtitleOf(off), "Off · No active choices");

    shop.groups.save(sizes());
    CatalogGroupsPage page({ModifierKind::variation, shop.groups, shop.base.navigation()});
    page.show();
    // The click saves the group through the row's handler and reloads the list, so the stored
    // group is what gets checked.
    QTest::mouseClick(page.findChild<QCheckBox*>("group_switch_grp_1"), Qt::LeftButton);
    EXPECT_FALSE(shop.groups.byId("grp_1")->active);
    // A group that is off can no longer be assigned to items but stays in the list, where it can
    // be switched on again.
    EXPECT_TRUE(shop.groups.assignable(ModifierKind::variation).empty());
    EXPECT_EQ(shop.groups.ofKind(ModifierKind::variation).size(), 1u);
}

// Checks the functions that work out the product updates without opening the page; they return the
// updates instead of sending them.
TEST_F(GroupEditorsTest, ItemGroupsSendOnlyTheCategoryChangesTheUserAskedFor) {
    Product tea = test::StockTestShop::productOf("tea", 10);
    // The spaces and the capital letter are there on purpose: membership must ignore both.
    tea.category = QStringLiteral(" Snacks ");
    Product rice = test::StockTestShop::productOf("rice", 4);
    rice.category = QStringLiteral("Grocery");
    EXPECT_TRUE(ItemGroupsPage::isMember(tea, "snacks"));
    EXPECT_TRUE(ItemGroupsPage::renameUpdates({tea, rice}, "Snacks", "SNACKS").empty())
        << "a rename in letter case only moves nobody";
    // Only tea is in Snacks, so rice in Grocery gets no update.
    const std::vector<UpdateProduct> renamed = ItemGroupsPage::renameUpdates({tea, rice}, "Snacks", "Namkeen");
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0].product.category, "Namkeen");

    // The dialog showed tea at 10; a sale since took it to 7.
    Product sold = tea;
    // A copy, so `tea` keeps the stock of 10 that the dialog showed.
    sold.stock = 7;
    // The arguments are the items as shown, the items as they are now, the category and the ticked
    // ids. Tea was a member and is not ticked, so its category is cleared; rice is ticked and
    // joins Snacks.
    const std::vector<UpdateProduct> moved = ItemGroupsPage::assignmentUpdates({tea, rice}, {sold, rice}, "Snacks", {"rice"});
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].product.category, "");
    EXPECT_EQ(moved[0].product.stock, 7) << "built from the item as it is now";
    EXPECT_EQ(moved[1].product.category, "Snacks");
}

// Runs the assignment through the page and its dialog, down to the stored products, the toast and
// the redrawn row.
TEST_F(GroupEditorsTest, UntickingEveryItemLeavesThemWithoutACategoryAndTheRowCountsNone) {
    for (const char* id : {"tea", "chips"}) {
        Product product = test::StockTestShop::productOf(id, 10);
        product.category = QStringLiteral("Snacks");
        shop.base.storeProduct(product);
    }
    ItemGroupsPage page({shop.categories, shop.products(), shop.base.navigation()});
    // Finds the category by name among the managed ones; if it were absent, the result would be a
    // default document.
    const auto snacks = [this] {
        for (const CategoryDoc& doc : CategoryGroupDocs::managedDocs(shop.categories))
            if (doc.name == "Snacks") return doc;
        return CategoryDoc{};
    };
    page.openAssignment(snacks());
    ASSERT_NE(page.assignDialog(), nullptr);
    QListWidget* rows = page.assignDialog()->rows();
    ASSERT_EQ(rows->count(), 2);
    // Both products start as members, so unticking every row must clear the category of each.
    for (int row = 0; row < rows->count(); ++row) rows->item(row)->setCheckState(Qt::Unchecked);
    page.assignDialog()->accept();
    EXPECT_EQ(shop.base.stock.product("tea").category, "");
    EXPECT_EQ(shop.base.stock.product("chips").category, "");
    EXPECT_EQ(shop.base.lastToast()->message, "Snacks items updated");
    // Removes the replaced rows first, since an old subtitle label with the same object name could
    // otherwise be the one found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.findChild<QLabel*>("group_subtitle_snacks")->text(), "Active · 0 items · sort 1000");

    // Three spaces count as blank, so Save must leave the dialog open.
    page.openGroupDialog(std::nullopt);
    QTest::keyClicks(page.groupDialog()->findChild<QLineEdit*>("item_group_name"), "   ");
    QTest::mouseClick(page.groupDialog()->findChild<QPushButton*>("item_group_save"), Qt::LeftButton);
    EXPECT_NE(page.groupDialog(), nullptr) << "a blank name does nothing";
}

// Fills the shop with one group of each kind and three categories, so the pages are drawn with
// content and not in their empty state.
TEST_F(GroupEditorsTest, TheGroupPagesAreDrawnAtBothDesktopSizes) {
    const test::AppThemeScope theme;
    shop.groups.save(sizes());
    // Reuses the same choices under another id; with the same id it would stand for the same group
    // as the first.
    CatalogGroup toppings = sizes("grp_2");
    toppings.name = QStringLiteral("Toppings");
    toppings.kind = ModifierKind::addon;
    shop.groups.save(toppings);
    // One category is in Devanagari, so the drawing also covers non-Latin text. `fromUtf8` is
    // needed to read it from the char literal.
    for (const char* category : {"Snacks", "Drinks", "चाय"}) {
        Product product = test::StockTestShop::productOf(QString::fromUtf8(category), 1);
        product.category = QString::fromUtf8(category);
        shop.base.storeProduct(product);
    }
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800)}) {
        // The width goes into the file name, so the images of the second size do not replace those
        // of the first.
        const QString suffix = QStringLiteral("_%1").arg(size.width());
        CatalogGroupsPage list({ModifierKind::variation, shop.groups, shop.base.navigation()});
        test::saveScreenPng(list, "product_screens", "variant_groups" + suffix, size);
        CatalogGroupEditPage editor({ModifierKind::addon, shop.groups.byId("grp_2"), shop.groups,
                                     shop.base.stock.clock, shop.base.navigation()});
        test::saveScreenPng(editor, "product_screens", "addon_group_edit" + suffix, size);
        ItemGroupsPage items({shop.categories, shop.products(), shop.base.navigation()});
        test::saveScreenPng(items, "product_screens", "item_groups" + suffix, size);
        // Begins with JSON made from the sample group and has no callback, as nothing is edited.
        // It is drawn at 720 by 480 in both rounds, not at the page size.
        ModifierGroupsEditor modifiers(encodeModifiersJson({sizes().toModifier()}), {});
        test::saveScreenPng(modifiers, "product_screens", "modifier_editor" + suffix, {720, 480});
    }
}

}  // namespace
}  // namespace morvane
