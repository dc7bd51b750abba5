// The counter's add flow over the real sale engine, its size sheet and weight dialog driven as a
// cashier would (a chip picked, a weight typed and Enter pressed, Escape, a click beside the
// sheet), and the modifier picker faked or real. The two layers are also drawn to PNGs under
// add_flow_screens/ beside the test program, for a person to look at.
#include "features/billing/presentation/add_flow/counter_add_flow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/theme/live_app_theme.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/add_flow/catch_weight_dialog.h"
#include "features/billing/presentation/add_flow/clothing_size_sheet.h"
#include "features/billing/presentation/add_flow/product_modifier_overlay.h"
#include "features/product/domain/product_attributes.h"
#include "tests/support/sale_test_shop.h"
#include "tests/support/started_task.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Stands in for the real picker and hands back a preset answer without waiting, so an add that
// reaches the modifier step runs through it without any widget being opened or clicked.
class FakeModifierSheet final : public ProductModifierSheet {
public:
    bool available() const override { return isAvailable; }
    QCoro::Task<std::optional<ModifierQuote>> show(QWidget*, Product product, int quantity) override {
        // Noted before answering, so a request counts even when the answer is none.
        shown.append({product.id, quantity});
        co_return answer;
    }

    // Set to false by a test to act as a build that has no picker.
    bool isAvailable = true;
    // Empty by default, which the flow takes as a dismissed sheet: the add answers false and the
    // cart stays as it is.
    std::optional<ModifierQuote> answer;
    QList<std::pair<QString, int>> shown;  // product id and quantity
};

class CounterAddFlowTest : public ::testing::Test {
protected:
    CounterAddFlowTest() {
        test::needApplication();
        window.resize(1440, 900);
        // The screen sits in no layout, so its size is given by hand. As a child made before the
        // window is shown, it becomes visible together with it.
        screen->setGeometry(window.rect());
        window.show();
        // Tests begin with stock tracked and overselling blocked. A test that needs the opposite
        // flips allowOversell, and the flow sees it on its next add because blockOversell asks the
        // shop each time it is called.
        shop.stock().tracksStock = true;
        shop.orders().allowOversell = false;
    }

    // A size of one shirt, stored with its stock.
    Product shirt(const char* size, double stock) {
        Product product = shop.stored(QStringLiteral("shirt-") + QLatin1String(size), stock, 499);
        product.name = QStringLiteral("Linen shirt");
        // The sizes share name, colour and price, so that they differ by the size attribute, the
        // id and the stock.
        product.attributesJson = ProductAttributes::encode({{QStringLiteral("size"), QString::fromLatin1(size)},
                                                            {QStringLiteral("color"), QStringLiteral("Blue")}});
        // Stored again now that the name and attributes are set, so the shop's copy agrees with
        // the one the flow finds in the catalogue.
        shop.stock().store(product);
        catalogue.push_back(product);
        return product;
    }
    // An item sold by measure, with 50 in stock at 120 a unit. It stays out of the catalogue,
    // which here holds the shirts.
    Product loose(const char* id, const char* unit = "kg") {
        Product product = shop.stored(QString::fromLatin1(id), 50, 120);
        product.unit = QString::fromLatin1(unit);
        shop.stock().store(product);
        return product;
    }

    // The flow runs at once up to the first layer that waits for the cashier, so a test can look
    // for that layer as soon as this returns. If nothing has to be asked, the task is already
    // finished by then.
    test::StartedTask<bool> start(const Product& product, PosCartAddOptions options = {}) {
        return test::StartedTask<bool>(flow.addProductToPosCart(screen, product, options));
    }
    // The layer on screen: a closed one is hidden at once and deleted later.
    template <class Layer>
    Layer* shown() const {
        // Searches the window rather than the screen, because a sheet has to be found even after a
        // test has deleted the screen. The visibility check passes over layers that are closed but
        // not yet deleted.
        for (Layer* layer : window.findChildren<Layer*>())
            if (layer->isVisible()) return layer;
        return nullptr;
    }
    ClothingSizeSheet* sizeSheet() const { return shown<ClothingSizeSheet>(); }
    CatchWeightDialog* weightDialog() const { return shown<CatchWeightDialog>(); }
    // The index is the chip's place in the sheet, counted from 0: with S, M and L on offer, 2
    // presses L. A failed ASSERT leaves this helper but not the test that called it.
    void pickSize(int index) {
        ASSERT_TRUE(sizeSheet());
        auto* chip = sizeSheet()->findChild<QAbstractButton*>(QStringLiteral("sizeChip_%1").arg(index));
        ASSERT_TRUE(chip);
        QTest::mouseClick(chip, Qt::LeftButton);
    }
    // Types into the field as it stands and presses Enter, so an empty text tests Enter on an
    // untouched field.
    void typeWeight(const QString& text) {
        ASSERT_TRUE(weightDialog());
        auto* field = weightDialog()->findChild<QLineEdit*>(QStringLiteral("catchWeightField"));
        ASSERT_TRUE(field);
        // Asks the window for its focus widget, not the application, so the check does not depend
        // on the window being the active one on the desktop.
        EXPECT_EQ(window.focusWidget(), field) << "the field has the focus as the dialog opens";
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    const QList<CartItem>& cart() const { return shop.state().cartItems; }

    test::SaleTestShop shop;
    QWidget window;
    // Owned by the window through its parent. One test deletes it early, which also takes it off
    // the window's list of children; the pointer must not be used after that.
    QWidget* screen = new QWidget(&window);
    std::vector<Product> catalogue;
    BusinessType type = BusinessType::clothing;
    bool modifiersOn = true;
    FakeModifierSheet modifiers;
    // Declared last because it refers to the members above: it is built after them and destroyed
    // before them. The lambdas read the fixture when called, so a test may change the catalogue,
    // the type or a flag between two adds.
    CounterAddFlow flow{{.billing = shop.bloc(),
                         .modifierSheet = modifiers,
                         .catalogue = [this] { return catalogue; },
                         .businessType = [this] { return type; },
                         .blockOversell = [this] { return !shop.orders().allowOversell; },
                         .modifiersOn = [this] { return modifiersOn; }}};
};

// The quantity given in the options decides whether the dialog opens. Both adds are of the same
// product and land on one cart line, so 0.25 and 2 make 2.25.
TEST_F(CounterAddFlowTest, ALooseItemWithoutAQuantityAsksForItsWeightAndAQuantityOfTwoDoesNot) {
    const Product rice = loose("rice");
    test::StartedTask<bool> asked = start(rice);
    ASSERT_TRUE(weightDialog());
    typeWeight(QStringLiteral("0.250"));
    EXPECT_TRUE(asked.result());
    ASSERT_EQ(cart().size(), 1);
    EXPECT_DOUBLE_EQ(cart()[0].quantity, 0.25);
    EXPECT_FALSE(weightDialog());

    test::StartedTask<bool> typed = start(rice, {.quantity = 2});
    EXPECT_FALSE(weightDialog());
    EXPECT_TRUE(typed.result());
    EXPECT_DOUBLE_EQ(cart()[0].quantity, 2.25);
}

TEST_F(CounterAddFlowTest, TheWeightIsReadForTheUnitAndNothingAboveZeroAddsNothing) {
    struct Case {
        const char* typed;
        bool added;
        double quantity;
    };
    // The grouping comma is dropped, so 1,250.5 is read as 1250.5. Spaces around the number are
    // ignored and 0.2504 is kept as 0.25, while 0.0004 is too small to leave anything. 1e308 is
    // refused although a double can hold it.
    const Case cases[] = {
        {"0", false, 0},        {"abc", false, 0},           {"", false, 0}, {"0.0004", false, 0},
        {"1,250.5", true, 1250.5}, {" 0.2504 ", true, 0.25}, {"1e308", false, 0},
    };
    // 1250.5 is far beyond the 50 in stock and would be refused with overselling blocked.
    shop.orders().allowOversell = true;
    const Product rice = loose("rice");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Without an empty cart the accepted weights would add up on one line and the quantity
        // below would belong to several cases.
        shop.bloc().add(ClearCartEvent{});
        test::StartedTask<bool> adding = start(rice);
        typeWeight(QString::fromLatin1(c.typed));
        EXPECT_EQ(adding.result(), c.added);
        EXPECT_FALSE(weightDialog()) << "Enter closes the dialog whatever was typed";
        // Asserted, not just expected, because the next check reads the first cart line and must
        // not do so on an empty list.
        ASSERT_EQ(cart().size(), c.added ? 1 : 0);
        if (c.added) {
            EXPECT_DOUBLE_EQ(cart()[0].quantity, c.quantity);
        }
    }
}

// Also covers a second unit: an item sold by "ltr" asks for its measure just as one sold by "kg"
// does.
TEST_F(CounterAddFlowTest, TheAddButtonTakesTheTypedWeightLikeEnter) {
    test::StartedTask<bool> adding = start(loose("milk", "ltr"));
    auto* field = weightDialog()->findChild<QLineEdit*>(QStringLiteral("catchWeightField"));
    QTest::keyClicks(field, QStringLiteral("1.5"));
    QTest::mouseClick(weightDialog()->findChild<QPushButton*>(QStringLiteral("catchWeightAdd")), Qt::LeftButton);
    EXPECT_TRUE(adding.result());
    // value(0) gives a default item when the cart is empty, so a failed add shows up as a wrong
    // quantity and not as a read past the end.
    EXPECT_DOUBLE_EQ(cart().value(0).quantity, 1.5);
}

TEST_F(CounterAddFlowTest, OnlyTheSizeInStockIsTakenWithoutAskingWhileOversellingIsBlocked) {
    const Product small = shirt("S", 0);
    const Product medium = shirt("M", 4);
    shirt("L", 0);
    // The tapped size is itself out of stock. M is the one size with any left, so the flow swaps
    // it in and there is no question to ask.
    test::StartedTask<bool> adding = start(small);
    EXPECT_FALSE(sizeSheet());
    EXPECT_TRUE(adding.result());
    ASSERT_EQ(cart().size(), 1);
    EXPECT_EQ(cart()[0].product.id, medium.id);
}

TEST_F(CounterAddFlowTest, WithOversellingAllowedEverySizeIsOfferedAndTheChosenOneIsAdded) {
    shop.orders().allowOversell = true;
    const Product small = shirt("S", 0);
    shirt("M", 4);
    const Product large = shirt("L", 0);
    test::StartedTask<bool> adding = start(small);
    ASSERT_TRUE(sizeSheet());
    // Counts all buttons in the sheet, so it also fails if the sheet gains a button that is not a
    // size chip.
    EXPECT_EQ(sizeSheet()->findChildren<QAbstractButton*>().size(), 3);
    // S and L have no stock, yet they stay enabled because overselling is allowed here.
    for (QAbstractButton* chip : sizeSheet()->findChildren<QAbstractButton*>()) EXPECT_TRUE(chip->isEnabled());
    pickSize(2);
    EXPECT_TRUE(adding.result());
    ASSERT_EQ(cart().size(), 1);
    EXPECT_EQ(cart()[0].product.id, large.id);
}

TEST_F(CounterAddFlowTest, ASizeThatIsOutDoesNothingWhenPressed) {
    const Product small = shirt("S", 0);
    const Product medium = shirt("M", 2);
    // A second size with stock is needed: with M alone in stock the flow would take it without
    // opening the sheet.
    shirt("XL", 1.5);
    test::StartedTask<bool> adding = start(small);
    ASSERT_TRUE(sizeSheet());
    // The flag says whether the size is out. If it is, the chip reads "Out"; otherwise it shows
    // the price and what is left, here ₹499 and 2.
    EXPECT_EQ(ClothingSizeSheet::chipDetail(small, true), "Out");
    EXPECT_EQ(ClothingSizeSheet::chipDetail(medium, false), QStringLiteral("\u20b9499 \u00b7 2"));
    // The press on S must neither close the sheet nor finish the task, so that the cashier can
    // still go on to M.
    pickSize(0);
    EXPECT_TRUE(sizeSheet()) << "an out size keeps the sheet open";
    EXPECT_FALSE(adding.done());
    pickSize(1);
    EXPECT_TRUE(adding.result());
    EXPECT_EQ(cart().value(0).product.id, medium.id);
}

TEST_F(CounterAddFlowTest, AScannedSizeIsAddedAsItIs) {
    shirt("S", 3);
    const Product medium = shirt("M", 3);
    // Both sizes are in stock and would otherwise bring up the sheet. With chooseSize off, the
    // exact product handed in is the one added.
    test::StartedTask<bool> adding = start(medium, {.chooseSize = false});
    EXPECT_FALSE(sizeSheet());
    EXPECT_TRUE(adding.result());
    EXPECT_EQ(cart().value(0).product.id, medium.id);
}

TEST_F(CounterAddFlowTest, EveryDismissalAnswersFalseAndLeavesTheCartAsItWas) {
    // With overselling allowed both shirts are on offer, so the size sheet is sure to open for the
    // cases that dismiss it.
    shop.orders().allowOversell = true;
    const Product small = shirt("S", 3);
    shirt("M", 3);
    const Product rice = loose("rice");
    // An unrelated line goes in first, so that "as it was" means a cart with something in it to
    // lose.
    shop.add(shop.stored(QStringLiteral("tea"), 9));
    // A copy, since cart() refers to the live list and would compare equal to itself whatever
    // happened.
    const QList<CartItem> before = cart();

    struct Case {
        const char* name;
        Product product;
        std::function<void()> dismiss;
    };
    const auto escapeOn = [](QWidget* layer) { QTest::keyClick(layer, Qt::Key_Escape); };
    // Each dismissal is a function because its layer does not exist until the flow has started;
    // looking it up while building the table would find nothing. The clicks at 20, 20 go to the
    // layer itself, near its top left corner, and not to a control inside it.
    const Case cases[] = {
        {"Escape on the size sheet", small, [&] { escapeOn(sizeSheet()); }},
        {"a click above the size sheet", small, [&] { QTest::mouseClick(sizeSheet(), Qt::LeftButton, {}, {20, 20}); }},
        {"Cancel in the weight dialog", rice,
         [&] { QTest::mouseClick(weightDialog()->findChild<QPushButton*>("catchWeightCancel"), Qt::LeftButton); }},
        {"Escape in the weight dialog", rice, [&] { escapeOn(weightDialog()); }},
        {"a click beside the weight dialog", rice,
         [&] { QTest::mouseClick(weightDialog(), Qt::LeftButton, {}, {20, 20}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::StartedTask<bool> adding = start(c.product);
        c.dismiss();
        EXPECT_FALSE(adding.result());
        EXPECT_EQ(cart(), before);
        EXPECT_FALSE(sizeSheet());
        EXPECT_FALSE(weightDialog());
    }

    // Without an answer the fake acts as a dismissed picker. The pizza brings up neither of the
    // other layers, so the add below is finished as soon as it starts.
    modifiers.answer.reset();
    Product pizza = shop.stored(QStringLiteral("pizza"), 9);
    pizza.modifiersJson = encodeModifiersJson({{.label = "Size", .options = {{.name = "Large", .price = 20}}}});
    EXPECT_FALSE(start(pizza).result());
    EXPECT_EQ(cart(), before);
}

TEST_F(CounterAddFlowTest, AScreenGoneWhileAStepWasOpenAddsNothing) {
    shop.orders().allowOversell = true;
    const Product small = shirt("S", 3);
    shirt("M", 3);
    test::StartedTask<bool> sizing = start(small);
    // The sheet hangs under the window and outlives the screen, so the pick below still reaches
    // the waiting flow. The flow must notice that its screen is gone and add nothing.
    delete screen;
    pickSize(1);
    EXPECT_FALSE(sizing.result());
    EXPECT_TRUE(cart().isEmpty());
}

TEST_F(CounterAddFlowTest, AWindowClosedUnderAnOpenDialogEndsTheFlow) {
    // Uses a window of its own because the fixture's window is a member and cannot be deleted by a
    // test.
    auto* other = new QWidget;
    auto* otherScreen = new QWidget(other);
    test::StartedTask<bool> adding(flow.addProductToPosCart(otherScreen, loose("rice")));
    // Takes the open dialog down with the window before it could send an answer. The flow must
    // still come to an end, or its task would wait forever.
    delete other;
    EXPECT_FALSE(adding.result());
    EXPECT_TRUE(cart().isEmpty());
}

// The weight is asked first and the modifiers after it. The picker works in whole quantities, so
// 0.25 reaches it as 1, and the quoted 130 becomes the price override of the cart line.
TEST_F(CounterAddFlowTest, AWeighedItemWithModifiersIsPricedByTheSheetForAWholeQuantity) {
    Product paneer = loose("paneer");
    paneer.modifiersJson = encodeModifiersJson({{.label = "Cut", .options = {{.name = "Cubes", .price = 10}}}});
    shop.stock().store(paneer);
    modifiers.answer = ModifierQuote{.unitPrice = 130, .label = "Cut: Cubes", .priced = true};
    test::StartedTask<bool> adding = start(paneer);
    typeWeight(QStringLiteral("0.250"));
    EXPECT_TRUE(adding.result());
    EXPECT_EQ(modifiers.shown, (QList<std::pair<QString, int>>{{paneer.id, 1}}));
    ASSERT_EQ(cart().size(), 1);
    EXPECT_EQ(cart()[0].note, "Cut: Cubes");
    EXPECT_EQ(cart()[0].priceOverride, 130);

    // An unpriced quote only notes the picks; without the flag, or without a picker in this
    // build, the item goes in as it is.
    shop.bloc().add(ClearCartEvent{});
    // The quantity of 1000.4 used next is more than the 50 in stock.
    shop.orders().allowOversell = true;
    modifiers.answer = ModifierQuote{.unitPrice = 120, .label = "Cut: Slices", .priced = false};
    EXPECT_TRUE(start(paneer, {.quantity = 1000.4}).result());
    // The picker is given 999 for 1000.4, as it was given 1 for 0.25.
    EXPECT_EQ(modifiers.shown.back().second, 999);
    EXPECT_EQ(cart().value(0).note, "Cut: Slices");
    EXPECT_FALSE(cart().value(0).priceOverride);
    // Each turn switches off one of the two conditions and leaves the other on: first the flag
    // with a picker present, then the picker with the flag set.
    for (const bool flagOn : {false, true}) {
        modifiersOn = flagOn;
        modifiers.isAvailable = !flagOn;
        shop.bloc().add(ClearCartEvent{});
        // The fake still holds the "Slices" answer, so an unchanged call count and an empty note
        // together show that the picker was not asked.
        const qsizetype shown = modifiers.shown.size();
        EXPECT_TRUE(start(paneer, {.quantity = 2}).result());
        EXPECT_EQ(modifiers.shown.size(), shown);
        EXPECT_TRUE(cart().value(0).note.isEmpty());
    }
}

TEST_F(CounterAddFlowTest, TheRealModifierSheetPricesThePicksAndRefusesAMissingChoice) {
    // The fixture's flow is bound to the fake, so this test builds another one. The real sheet is
    // declared first because the flow refers to it and must be destroyed before it.
    OverlayModifierSheet real;
    CounterAddFlow counter{{.billing = shop.bloc(),
                            .modifierSheet = real,
                            .catalogue = [this] { return catalogue; },
                            .businessType = [] { return BusinessType::restaurant; },
                            .blockOversell = [] { return false; },
                            .modifiersOn = [] { return true; }}};
    Product pizza = shop.stored(QStringLiteral("pizza"), 9, 200);
    // Base is required but of the addon kind, so nothing is picked for it in advance; a required
    // variation would have started on its first choice. That is what makes the refusal below
    // possible.
    pizza.modifiersJson = encodeModifiersJson(
        {{.label = "Base", .options = {{.name = "Thin", .sort = 1}, {.name = "Pan", .sort = 2}}, .required = true,
          .kind = ModifierKind::addon, .sort = 1, .multi = false},
         {.label = "Toppings", .options = {{.name = "Corn", .price = 15, .sort = 1}}, .kind = ModifierKind::addon,
          .sort = 2, .allowQty = true}});
    shop.stock().store(pizza);
    const auto sheet = [this] { return shown<ProductModifierOverlay>(); };
    const auto click = [&](const QString& name) {
        ASSERT_TRUE(sheet());
        QAbstractButton* button = nullptr;
        // Several buttons may carry the same name, some of them hidden, so the visible one is
        // taken.
        for (QAbstractButton* candidate : sheet()->findChildren<QAbstractButton*>(name))
            if (candidate->isVisible()) button = candidate;
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        // Lets the sheet finish what the click set off before the next button is looked up.
        QCoreApplication::processEvents();
    };
    const auto addButton = [&] { return sheet()->findChild<PrimaryButton*>(QStringLiteral("modifierSheetAdd")); };

    test::StartedTask<bool> adding(counter.addProductToPosCart(screen, pizza, {.quantity = 2}));
    ASSERT_TRUE(sheet());
    // Nothing is picked yet, so the amount is 2 times the base price of 200.
    EXPECT_EQ(addButton()->label(), QStringLiteral("Add \u00d72 \u00b7 \u20b9400"));
    QTest::mouseClick(addButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(sheet()) << "the sheet stays open while the base is missing";
    EXPECT_EQ(AppToast::data().value()->message, QStringLiteral("Please choose Base"));

    click(QStringLiteral("modifierChip_0_Pan"));
    click(QStringLiteral("modifierChip_1_Corn"));
    // A picked choice starts at a count of 1, so two presses on "more" make 3.
    click(QStringLiteral("modifierMore_1_Corn"));
    click(QStringLiteral("modifierMore_1_Corn"));
    QStringList counts;
    for (QLabel* label : sheet()->findChildren<QLabel*>(QStringLiteral("modifierCount_1_Corn")))
        if (label->isVisible()) counts.append(label->text());
    EXPECT_EQ(counts, QStringList{"3"});
    // Three portions of corn at 15 add 45 to 200, and two pizzas at 245 make 490.
    EXPECT_EQ(sheet()->findChild<QLabel*>(QStringLiteral("modifierSheetSummary"))->text(),
              QStringLiteral("Qty 2 \u00b7 \u20b9490.00"));
    QTest::mouseClick(addButton()->button(), Qt::LeftButton);
    EXPECT_TRUE(adding.result());
    EXPECT_FALSE(sheet());
    ASSERT_EQ(cart().size(), 1);
    EXPECT_DOUBLE_EQ(cart()[0].quantity, 2);
    EXPECT_EQ(cart()[0].note, QStringLiteral("Base: Pan \u00b7 Toppings: Corn x3"));
    // The override is the price of one pizza, 245, and not the 490 of the whole line.
    EXPECT_EQ(cart()[0].priceOverride, 245);

    // The earlier line stays in the cart, so a cancelled add that slipped through would raise its
    // quantity above 2.
    test::StartedTask<bool> dismissed(counter.addProductToPosCart(screen, pizza));
    click(QStringLiteral("modifierSheetCancel"));
    EXPECT_FALSE(dismissed.result());
    EXPECT_DOUBLE_EQ(cart()[0].quantity, 2);
}

TEST_F(CounterAddFlowTest, AGroceryCounterNeverReadsItsCatalogueForSizes) {
    int reads = 0;
    CounterAddFlow grocery{{.billing = shop.bloc(),
                            .modifierSheet = modifiers,
                            .catalogue =
                                [&] {
                                    // Counts the calls, so the test can tell a catalogue that was
                                    // not read from one that was read and ignored.
                                    ++reads;
                                    return catalogue;
                                },
                            .businessType = [] { return BusinessType::grocery; },
                            .blockOversell = [] { return true; },
                            .modifiersOn = [] { return false; }}};
    const Product small = shirt("S", 3);
    shirt("M", 3);
    EXPECT_TRUE(test::StartedTask<bool>(grocery.addProductToPosCart(screen, small)).result());
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(cart().value(0).product.id, small.id);
}

TEST_F(CounterAddFlowTest, TheSizeSheetAndWeightDialogAreDrawnForALook) {
    // The theme changes the look of the whole application, so palette and font are kept here and
    // put back at the end for the tests that run afterwards.
    const QPalette palette = QApplication::palette();
    const QFont font = QApplication::font();
    {
        const LiveAppTheme theme(*qApp);
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/add_flow_screens"));
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        const auto save = [&](const char* name) {
            // Lets pending layout and painting happen before the picture is taken.
            QCoreApplication::processEvents();
            const QString file = folder.filePath(QLatin1String(name) + QStringLiteral(".png"));
            EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
        };
        // Stocks of 0, 12, 2.5 and 3 put out, whole and fractional amounts in one picture. As more
        // than one size is in stock, the sheet opens even with overselling blocked.
        const Product small = shirt("S", 0);
        shirt("M", 12);
        shirt("L", 2.5);
        shirt("XL", 3);
        shirt("XXL", 0);
        test::StartedTask<bool> sizing = start(small);
        ASSERT_TRUE(sizeSheet());
        save("size_sheet");
        pickSize(1);
        EXPECT_TRUE(sizing.result());

        test::StartedTask<bool> weighing = start(loose("basmati"));
        ASSERT_TRUE(weightDialog());
        // No Enter here, because that would close the dialog before it is drawn.
        QTest::keyClicks(weightDialog()->findChild<QLineEdit*>(QStringLiteral("catchWeightField")), QStringLiteral("0.75"));
        save("catch_weight_dialog");
        QTest::keyClick(weightDialog(), Qt::Key_Escape);
        EXPECT_FALSE(weighing.result());

        OverlayModifierSheet real;
        CounterAddFlow restaurant{{.billing = shop.bloc(),
                                   .modifierSheet = real,
                                   .catalogue = [this] { return catalogue; },
                                   .businessType = [] { return BusinessType::restaurant; },
                                   .blockOversell = [] { return false; },
                                   .modifiersOn = [] { return true; }}};
        Product thali = shop.stored(QStringLiteral("thali"), 9, 180);
        // Puts Devanagari beside Latin letters, so the picture shows how the theme's font copes
        // with both.
        thali.name = QStringLiteral("\u0936\u093e\u0939\u0940 \u0925\u093e\u0932\u0940 (Shahi thali)");
        // Chosen to show many states at once: a required variation, an addon group with a limit of
        // 2, a default already picked, choices with a count and one without a price.
        thali.modifiersJson = encodeModifiersJson(
            {{.label = "Size", .options = {{.name = "Regular", .price = 180, .sort = 1}, {.name = "Large", .price = 240, .sort = 2}},
              .required = true, .kind = ModifierKind::variation, .sort = 1},
             {.label = "Extras",
              .options = {{.name = "Butter roti", .price = 15, .sort = 1}, {.name = "Gulab jamun", .price = 30, .sort = 2},
                          {.name = "Papad", .sort = 3}},
              .kind = ModifierKind::addon, .sort = 2, .max = 2, .allowQty = true, .defaults = {"Butter roti"}}});
        test::StartedTask<bool> picking(restaurant.addProductToPosCart(screen, thali, {.quantity = 2}));
        ASSERT_TRUE(shown<ProductModifierOverlay>());
        save("modifier_sheet");
        QTest::keyClick(shown<ProductModifierOverlay>(), Qt::Key_Escape);
        EXPECT_FALSE(picking.result());
    }
    // Runs after the block has ended and the theme object is gone, so the restored look is not set
    // while it is still alive.
    qApp->setStyleSheet(QString());
    QApplication::setPalette(palette);
    QApplication::setFont(font);
}

}  // namespace
}  // namespace morvane
