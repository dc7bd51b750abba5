// The fast-entry counter driven from the keyboard against the real sale engine over a test
// database: what the entry line adds, what the function keys do and refuse, and that a kitchen
// ticket is claimed only when a restaurant engine says it went.
#include "features/billing/presentation/pages/fast_entry_page.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "core/sound/pos_sound_service.h"
#include "core/widgets/app_toast.h"
#include "features/billing/data/held_cart_store.h"
#include "features/billing/domain/fast_entry_keys.h"
#include "features/billing/presentation/add_flow/product_modifier_overlay.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/pages/fast_entry_shortcut_editor.h"
#include "features/product/data/product_repository_impl.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/shop/data/shop_repository_impl.h"
#include "features/shop/domain/usecases/get_shop_use_case.h"
#include "features/shop/domain/usecases/update_shop_use_case.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "tests/support/screen_png.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

// Records each sound instead of playing it. The list belongs to the caller and must outlive this
// object, which is why the fixture declares played before sounds.
class CountingSounds final : public SoundOutput {
public:
    explicit CountingSounds(QList<PosSound>& played) : m_played(played) {}
    std::optional<QString> setUp() override { return std::nullopt; }
    std::optional<QString> play(PosSound sound) override {
        m_played.append(sound);
        return std::nullopt;
    }
    void systemClick() override {}

private:
    QList<PosSound>& m_played;
};

// A scripted kitchen: a test sets the session, label and answer, and sendForSession() notes the id
// it was given and finishes without waiting. The default answer has sent false, so success has to
// be asked for.
class FakeKitchen final : public KitchenTickets {
public:
    std::optional<QString> activeSessionId() const override { return session; }
    QString activeTableLabel() const override { return label; }
    QCoro::Task<KitchenSendResult> sendForSession(QString sessionId) override {
        sent.append(sessionId);
        co_return answer;
    }
    std::optional<QString> session;
    QString label;
    KitchenSendResult answer;
    QStringList sent;
};

// Wires the page to a real engine, catalogue and key store. Sounds, toast timing, kitchen and
// navigation are replaced by recorders or values that a test can set and read.
class FastEntryPageTest : public ::testing::Test {
protected:
    FastEntryPageTest() {
        AppToast::setTimerSource(&toastTime);
        // Toast state is shared by the whole process, so one left by an earlier test would
        // otherwise be read as this test's own.
        AppToast::dismiss();
        sounds.init();
    }
    ~FastEntryPageTest() override {
        AppToast::dismiss();
        // toastTime is a member and is destroyed right after this body, so the toast must let go
        // of it first. Deferred deletes are flushed here for the same reason: widgets go while the
        // services they refer to still exist.
        AppToast::setTimerSource(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Writes the product twice: once through the test shop and again with the name, codes and
    // favourite flag filled in. The returned copy can be changed and saved again, as the sugar
    // item is. Items stored before open() are there when it loads the catalogue.
    Product store(const QString& id, const QString& name, double price, const QString& shortCode = {},
                  const QString& barcode = {}, bool favourite = false) {
        Product product = sale.stored(id, 50, price);
        product.name = name;
        product.shortCode = shortCode;
        product.barcode = barcode;
        product.isFavourite = favourite;
        products.updateProduct(product);
        return product;
    }
    // The flag behind diningShop is read at each call, so a test can flip it with a page already
    // open. Navigation leaves its trace in visited: a pop as "pop", a push as its location. The
    // last-unit question is answered yes and the route counts as topmost, so visibility and open
    // dialogs alone decide whether keys act.
    FastEntryPageServices services() {
        return FastEntryPageServices{
            .billing = sale.bloc(),
            .products = productBloc,
            .shop = shopBloc,
            .keys = keys,
            .held = held,
            .sounds = sounds,
            .addToCart = [this](QWidget* screen, Product product, PosCartAddOptions options) {
                return addFlow.addProductToPosCart(screen, std::move(product), options);
            },
            .tracksStock = [] { return true; },
            .diningShop = [this] { return dining; },
            .businessTypeLabel = [] { return QStringLiteral("Grocery / Kirana"); },
            .confirmLastUnitSale = [](QWidget*, QList<CartItem>) -> QCoro::Task<bool> { co_return true; },
            .isTopmost = [] { return true; },
            .kitchen = kitchen,
            .navigation = {.go = {},
                           .canPop = [] { return true; },
                           .pop = [this] { visited.append(QStringLiteral("pop")); },
                           .push = [this](const QString& location, std::any, std::function<void()>) {
                               visited.append(location);
                           }},
        };
    }
    // Loads the catalogue before the page is built, then shows, activates and focuses it, because
    // the simulated keys are sent to the entry line of a visible page.
    std::unique_ptr<FastEntryPage> open() {
        productBloc.add(LoadProducts{true});
        auto page = std::make_unique<FastEntryPage>(services());
        page->resize(1440, 900);
        page->show();
        page->activateWindow();
        page->entry()->setFocus();
        QCoreApplication::processEvents();
        return page;
    }
    // Keys as a keyboard sends them: to the focused widget, through the application's filters.
    static void type(FastEntryPage& page, const QString& text) { QTest::keyClicks(page.entry(), text); }
    static void press(FastEntryPage& page, Qt::Key key) { QTest::keyClick(page.entry(), key); }
    void enter(FastEntryPage& page, const QString& text) {
        type(page, text);
        press(page, Qt::Key_Return);
        settle();
    }
    // Sale events are finished first and Qt's queue is run after, so both the cart and the widgets
    // are up to date when a test reads them.
    void settle() {
        sale.waitUntilIdle();
        QCoreApplication::processEvents();
    }
    // The lines in cart order as product id and quantity, so one comparison checks order, item and
    // amount together.
    QList<std::pair<QString, double>> cart() const {
        QList<std::pair<QString, double>> lines;
        for (const CartItem& line : sale.state().cartItems) lines.append({line.product.id, line.quantity});
        return lines;
    }
    // Returns an empty string when no toast is shown, so comparing with "" asserts silence.
    static QString toast() {
        const std::optional<ToastData>& shown = AppToast::data().value();
        return shown ? shown->message : QString();
    }

    // Members are built from top to bottom and destroyed in reverse. Each repository, use case and
    // bloc holds references to those above it, so moving one up would hand it an object that does
    // not exist yet.
    test::SaleTestShop sale;
    ProductRepositoryImpl products{sale.stock().boxes().products, sale.stock().syncMeta(), [] {},
                                   [](const QString&, const QString&, const QString&, const ActivityDetails&) {}};
    GetProductsUseCase getProducts{products};
    AddProductUseCase addProduct{products};
    UpdateProductUseCase updateProduct{products};
    DeleteProductUseCase deleteProduct{products};
    ProductBloc productBloc{{getProducts, addProduct, updateProduct, deleteProduct}, sale.stock().repository()};
    ShopRepositoryImpl shopStore{sale.orders().shopBox(), sale.stock().syncMeta(), [] {}};
    GetShopUseCase getShop{shopStore};
    UpdateShopUseCase updateShop{shopStore};
    ShopBloc shopBloc{getShop, updateShop};
    FastEntryKeys keys{sale.stock().boxes().settings, [] { return QStringLiteral("grocery"); }};
    HeldCartStore held{sale.stock().boxes().settings, sale.stock().clock};
    QList<PosSound> played;
    PosSoundService sounds{std::make_unique<CountingSounds>(played), sale.stock().clock};
    OverlayModifierSheet modifiers;
    // With modifiers switched off, Enter on a counted item adds it without a question, which lets
    // the tests read the cart straight after settling.
    CounterAddFlow addFlow{{.billing = sale.bloc(),
                            .modifierSheet = modifiers,
                            .catalogue = [this] { return productBloc.state().products; },
                            .businessType = [] { return BusinessType::grocery; },
                            .blockOversell = [] { return true; },
                            .modifiersOn = [] { return false; }}};
    test::FakeTimerSource toastTime;
    bool dining = false;
    FakeKitchen kitchen;
    QStringList visited;
};

// "2*101" is two of code 101, so the total is 2 × 10 = ₹20. One click sound is expected for the
// whole add, not one per unit, and the second item is there to show that the code picks the right
// one.
TEST_F(FastEntryPageTest, ACountWithAnItemCodeAddsThatManyOfTheItem) {
    store("tea", "Tea", 10, "101");
    store("coffee", "Coffee", 25, "102");
    auto page = open();
    type(*page, "2*101");
    ASSERT_EQ(page->suggestions().size(), 1);
    press(*page, Qt::Key_Return);
    settle();
    EXPECT_EQ(cart(), (QList<std::pair<QString, double>>{{"tea", 2}}));
    EXPECT_TRUE(page->entry()->text().isEmpty());
    EXPECT_TRUE(page->suggestions().isEmpty());
    EXPECT_EQ(played, QList<PosSound>{PosSound::click});
    EXPECT_EQ(page->totalText(), "₹20");
}

// The bill's table has its full width from the first frame, at both desktop sizes: when the page
// opens on a bill that has lines and when the first line arrives, with nothing laying it out again.
TEST_F(FastEntryPageTest, TheBillsTableHasItsFullWidthFromTheFirstFrame) {
    const Product glucose = store("glucose", "Glucon-D Orange 200g", 45, "101");
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        const auto fitted = [](FastEntryPage& page) {
            auto* lines = page.findChild<QTableWidget*>("fast_entry_lines");
            ASSERT_TRUE(lines->isVisible());
            // The three columns must add up to exactly the viewport: a smaller sum leaves a gap
            // and a larger one makes the table scroll sideways.
            EXPECT_EQ(lines->columnWidth(0) + lines->columnWidth(1) + lines->columnWidth(2), lines->viewport()->width());
            EXPECT_GT(lines->columnWidth(0), 200) << "the name is not squeezed";
        };
        auto page = open();
        page->resize(size);
        QCoreApplication::processEvents();
        enter(*page, "101");
        fitted(*page);
        // Only the page goes; the line it added stays in the engine's cart. With the add that
        // follows, the next page is built on a bill that already has lines, the second case under
        // test.
        page.reset();

        sale.bloc().add(AddProductToCartEvent{.product = glucose});
        settle();
        auto opened = std::make_unique<FastEntryPage>(services());
        opened->resize(size);
        opened->show();
        QCoreApplication::processEvents();
        test::saveShownScreenPng(*opened, "fast_entry", QStringLiteral("opened_with_a_line_%1").arg(size.width()));
        fitted(*opened);
        // The cart outlives both pages, so it is emptied to let the next size start with the
        // arrival of a first line.
        sale.bloc().add(ClearCartEvent{});
        settle();
    }
}

// A space separates count and name here, where an item code uses a star. "3 masala" matches the
// chai alone, and Enter takes the highlighted suggestion three times.
TEST_F(FastEntryPageTest, ACountAndANameAddsTheHighlightedMatch) {
    store("chai", "Masala chai", 12);
    store("chips", "Chips", 20);
    auto page = open();
    type(*page, "3 masala");
    ASSERT_FALSE(page->suggestions().isEmpty());
    press(*page, Qt::Key_Return);
    settle();
    EXPECT_EQ(cart(), (QList<std::pair<QString, double>>{{"chai", 3}}));
}

// A keyboard-wedge scanner types the code's characters into the focused line and presses Enter.
TEST_F(FastEntryPageTest, AWedgeScanAddsOneOfTheScannedItem) {
    store("rice", "चावल basmati", 90, {}, "8901234567890");
    store("dal", "Toor dal", 120, {}, "8901234567891");
    auto page = open();
    type(*page, "8901234567890");
    press(*page, Qt::Key_Return);
    settle();
    // The same code again raises the existing line to 2 instead of adding a second one. It also
    // shows that the first scan left the entry line empty, or the digits would have run together.
    type(*page, "8901234567890");
    press(*page, Qt::Key_Enter);  // scanners that end on the keypad's Enter
    settle();
    EXPECT_EQ(cart(), (QList<std::pair<QString, double>>{{"rice", 2}}));
}

// Quick items are numbered from 1: with three stored, "3" gives Curd, while "4" is past the end
// and "0" stands for none. Both misses leave the cart empty and name the typed digit in the toast.
TEST_F(FastEntryPageTest, ALoneDigitAddsThatQuickItemOrNothing) {
    store("a", "Apple", 10);
    store("b", "Bread", 20);
    store("c", "Curd", 30);
    struct Case {
        const char* typed;
        QList<std::pair<QString, double>> cart;
        QString toast;
    };
    const Case cases[] = {
        {"3", {{"c", 1}}, {}},
        {"4", {}, "No item for \"4\""},
        {"0", {}, "No item for \"0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The cart and the toast outlast each page, so both are cleared or one case would be
        // judged by the result of the one before.
        sale.bloc().add(ClearCartEvent{});
        AppToast::dismiss();
        auto page = open();
        type(*page, c.typed);
        press(*page, Qt::Key_Return);
        settle();
        EXPECT_EQ(cart(), c.cart);
        EXPECT_EQ(toast(), c.toast);
    }
}

// Tea starts at 1 and both Plus and Equal raise it, giving 3, while the typed "tea" stays as it
// was. The keys are taken before the entry line can insert them.
TEST_F(FastEntryPageTest, QuantityKeysActOnTheTargetLineAndNeverReachTheEntryLine) {
    store("tea", "Tea", 10, "101");
    Product sugar = store("sugar", "Sugar", 40, "201");
    sugar.unit = QStringLiteral("kg");
    // store() has already saved the item with its earlier unit, so the change to kg needs a second
    // save before the page loads the catalogue.
    products.updateProduct(sugar);
    auto page = open();
    enter(*page, "101");
    type(*page, "tea");
    press(*page, Qt::Key_Plus);
    press(*page, Qt::Key_Equal);
    settle();
    EXPECT_EQ(page->entry()->text(), "tea");
    EXPECT_EQ(cart(), (QList<std::pair<QString, double>>{{"tea", 3}}));
    // Clears the leftover "tea"; otherwise the next code would be typed on to the end of it.
    press(*page, Qt::Key_Escape);
    enter(*page, "2*201");  // a weighed item with its weight typed: no weight dialog
    press(*page, Qt::Key_Minus);
    settle();
    ASSERT_EQ(cart().size(), 2);
    // The sugar line goes from 2 to 1.999, one kg step of 0.001. The comparison allows a tiny
    // tolerance because the amount is a double.
    EXPECT_NEAR(cart()[1].second, 1.999, 1e-9);
}

// A counted item steps by whole pieces, so 1 - 1 gives 0 and the line is removed instead of
// staying with no quantity.
TEST_F(FastEntryPageTest, QtyDownOnOneOfACountedItemRemovesTheLine) {
    store("tea", "Tea", 10, "101");
    auto page = open();
    enter(*page, "101");
    press(*page, Qt::Key_Minus);
    settle();
    EXPECT_TRUE(cart().isEmpty());
}

TEST_F(FastEntryPageTest, DeleteEditsTypedTextAndOtherwiseRemovesTheLastLine) {
    store("tea", "Tea", 10, "101");
    store("bun", "Bun", 15, "102");
    auto page = open();
    enter(*page, "101");
    enter(*page, "102");
    type(*page, "10");
    // With the cursor before "10", Delete removes the 1 and leaves "0". The cart keeps both lines
    // because the page declines the key while there is text.
    page->entry()->setCursorPosition(0);
    press(*page, Qt::Key_Delete);
    EXPECT_EQ(page->entry()->text(), "0");
    EXPECT_EQ(cart().size(), 2);
    // With no text the same key goes to the cart. No line was picked, so the last one, the bun, is
    // removed and the remove sound is the latest played.
    page->entry()->clear();
    press(*page, Qt::Key_Delete);
    settle();
    EXPECT_EQ(cart(), (QList<std::pair<QString, double>>{{"tea", 1}}));
    EXPECT_EQ(played.back(), PosSound::remove);
}

// The first Escape empties both text and suggestions without navigating; only the second, with
// nothing left to clear, pops the page.
TEST_F(FastEntryPageTest, EscapeClearsTheEntryFirstThenLeaves) {
    store("tea", "Tea", 10);
    auto page = open();
    type(*page, "te");
    ASSERT_FALSE(page->suggestions().isEmpty());
    press(*page, Qt::Key_Escape);
    EXPECT_TRUE(page->entry()->text().isEmpty());
    EXPECT_TRUE(page->suggestions().isEmpty());
    EXPECT_TRUE(visited.isEmpty());
    press(*page, Qt::Key_Escape);
    EXPECT_EQ(visited, QStringList{"pop"});
}

// Up on row 0 stays at 0, and two Downs go to 1 and stop there instead of wrapping. Enter then
// adds the second match, so the highlight decides what is sold.
TEST_F(FastEntryPageTest, ArrowsMoveTheHighlightAndStopAtTheEnds) {
    store("t1", "Tea leaf", 10);
    store("t2", "Tea masala", 10);
    auto page = open();
    type(*page, "tea");
    ASSERT_EQ(page->suggestions().size(), 2);
    press(*page, Qt::Key_Up);
    EXPECT_EQ(page->highlighted(), 0);
    press(*page, Qt::Key_Down);
    press(*page, Qt::Key_Down);
    EXPECT_EQ(page->highlighted(), 1);
    press(*page, Qt::Key_Return);
    settle();
    EXPECT_EQ(cart(), (QList<std::pair<QString, double>>{{"t2", 1}}));
}

TEST_F(FastEntryPageTest, TheKitchenKeyClaimsASentTicketOnlyWhenTheEngineSentIt) {
    auto kitchenKey = [this] {
        auto page = open();
        // Dismissed after opening, so the text returned belongs to this key press and not to the
        // previous call.
        AppToast::dismiss();
        press(*page, Qt::Key_F6);
        settle();
        return toast();
    };
    EXPECT_EQ(kitchenKey(), "Kitchen tickets are for a dining shop.");
    dining = true;
    FakeKitchen& engine = kitchen;
    EXPECT_EQ(kitchenKey(), "Select a table first.");
    engine.session = QStringLiteral("s1");
    // A refusal must show the engine's own words, not the general failure text, which is kept for
    // an empty message.
    engine.answer = {.sent = false, .message = QStringLiteral("Kitchen printer is offline")};
    EXPECT_EQ(kitchenKey(), "Kitchen printer is offline");
    engine.answer = {.sent = true};
    EXPECT_EQ(kitchenKey(), "Sent to kitchen");
    // Two sends for four presses: the shop-type and table checks stopped the first two before the
    // engine was asked, while the refused and the successful tickets both reached it.
    EXPECT_EQ(engine.sent, (QStringList{"s1", "s1"}));
}

// Two teas are parked as one ticket and come back as the same line of 2. Resuming also takes the
// ticket out of the store, so a further press on an empty cart has nothing to offer.
TEST_F(FastEntryPageTest, HoldParksTheCartAndTheSameKeyOnAnEmptyCartResumesIt) {
    store("tea", "Tea", 10, "101");
    auto page = open();
    enter(*page, "2*101");
    press(*page, Qt::Key_F5);
    settle();
    EXPECT_TRUE(cart().isEmpty());
    EXPECT_EQ(held.loadAll().size(), 1);
    EXPECT_TRUE(toast().endsWith(" held"));
    press(*page, Qt::Key_F5);
    settle();
    EXPECT_EQ(cart(), (QList<std::pair<QString, double>>{{"tea", 2}}));
    EXPECT_TRUE(held.loadAll().isEmpty());
    sale.bloc().add(ClearCartEvent{});
    press(*page, Qt::Key_F5);
    EXPECT_EQ(toast(), "Nothing is held.");
}

TEST_F(FastEntryPageTest, TheCustomerAndDiscountDialogsSetTheSaleAndHoldThePageKeysMeanwhile) {
    store("tea", "Tea", 100, "101");
    // In a dining shop without a table, the kitchen key would answer "Select a table first.". That
    // makes the empty toast below proof that the key was ignored under the dialog.
    dining = true;
    auto page = open();
    enter(*page, "101");
    press(*page, Qt::Key_F3);
    auto* dialog = page->findChild<QDialog*>("fastEntryCustomer");
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(page->entry(), Qt::Key_F6);  // the page's keys rest under a dialog
    EXPECT_EQ(toast(), "");
    QTest::keyClicks(dialog->findChild<QLineEdit*>("fastEntryCustomerName"), "  Asha Rao ");
    QTest::keyClicks(dialog->findChild<QLineEdit*>("fastEntryCustomerMobile"), "98765 43210");
    QTest::mouseClick(dialog->findChild<QPushButton*>("fastEntryCustomerConfirm"), Qt::LeftButton);
    settle();
    // The spaces around the name are trimmed, while the one inside the mobile number is kept as
    // typed.
    EXPECT_EQ(sale.state().customerName, "Asha Rao");
    EXPECT_EQ(sale.state().customerMobile, "98765 43210");

    struct Case {
        const char* typed;
        double percent;
    };
    // 12.5 is taken as typed and 150 is capped at 100 percent. Empty or non-numeric text becomes
    // 0, so confirming an empty field removes a discount set earlier.
    for (const Case& c : {Case{"12.5", 12.5}, Case{"150", 100}, Case{"", 0}, Case{"abc", 0}}) {
        SCOPED_TRACE(c.typed);
        press(*page, Qt::Key_F4);
        auto* discount = page->findChild<QDialog*>("fastEntryDiscount");
        ASSERT_NE(discount, nullptr);
        QTest::keyClicks(discount->findChild<QLineEdit*>("fastEntryDiscountValue"), c.typed);
        QTest::mouseClick(discount->findChild<QPushButton*>("fastEntryDiscountConfirm"), Qt::LeftButton);
        settle();
        // The closed dialog must really be gone before the next round, or the lookup by object
        // name could return it instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(sale.state().discountType, DiscountType::percent);
        EXPECT_EQ(sale.state().discountValue, c.percent);
    }
}

// The label "T4" is shown as "Table 4", and a dash stands in when there is none. A page already
// open picks up the label when the sale changes; a new page reads it as it opens, so the second
// one shows table 5 with no further sale event.
TEST_F(FastEntryPageTest, TheHeaderShowsTheSaleAndTheTableWhoseOrderIsInTheCart) {
    auto page = open();
    EXPECT_EQ(page->headerOrderText(), "Order # New");
    EXPECT_EQ(page->headerTableText(), "Table: —");
    kitchen.label = QStringLiteral("T4");
    sale.add(store("tea", "Tea", 10, "101"));  // a change of the sale shows the table
    EXPECT_EQ(page->headerTableText(), "Table: Table 4");
    EXPECT_EQ(page->findChild<QLabel*>("fast_entry_table")->text(), "Table: Table 4");
    kitchen.label = QStringLiteral("T5");
    auto atTable = open();
    EXPECT_EQ(atTable->headerTableText(), "Table: Table 5");
    test::saveShownScreenPng(*atTable, "fast_entry", QStringLiteral("at_table_5"));
}

TEST_F(FastEntryPageTest, AKeyChangedInTheEditorShowsInTheLegendAtOnce) {
    auto page = open();
    page->editKeys();
    auto* editor = page->findChild<FastEntryShortcutEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Shortcuts · Grocery / Kirana");
    editor->startCapture(FastEntryAction::print);
    EXPECT_EQ(editor->subtitle(), "Press a key for " + fastEntryActionLabel(FastEntryAction::print));
    // While the editor is open the page's keys rest: F9 is captured, not acted on.
    QTest::keyClick(editor, Qt::Key_F9);
    // The legend is indexed by the action's enum value. It is read with the editor still open, so
    // the new key has to show without closing the dialog.
    EXPECT_EQ(page->legend()[static_cast<int>(FastEntryAction::print)],
              "F9  " + fastEntryActionLabel(FastEntryAction::print));
    editor->startCapture(FastEntryAction::back);
    QTest::keyClick(editor, Qt::Key_Escape);  // taken for back, not a cancel
    EXPECT_EQ(keys.keyFor(FastEntryAction::back), keys::kEscape);
    EXPECT_FALSE(editor->capturing().has_value());
    // Had the page also handled that Escape, with its entry line empty, it would have recorded a
    // pop.
    EXPECT_TRUE(visited.isEmpty());
}

// Renders pictures and asserts nothing. Each size gets the same bill, two teas by code and one
// rice by barcode, and the typed "da" is left unconfirmed so that the entry line is pictured in
// use.
TEST_F(FastEntryPageTest, ScreensAtBothDesktopSizes) {
    test::AppThemeScope theme;
    store("tea", "Masala chai", 12, "101", {}, true);
    store("rice", "चावल basmati 1 kg", 90, "102", "8901234567890", true);
    store("dal", "Toor dal 1 kg", 165, "103", {}, true);
    store("bread", "Bread brown", 45, "104");
    const std::pair<QSize, const char*> sizes[] = {{{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}};
    for (const auto& [size, label] : sizes) {
        // Without this the second size would show the quantities of both rounds added together.
        sale.bloc().add(ClearCartEvent{});
        auto page = open();
        enter(*page, "2*101");
        enter(*page, "8901234567890");
        type(*page, "da");
        test::saveScreenPng(*page, QStringLiteral("home_screens"), QString::fromLatin1(label) + "_fast_entry", size);
    }
}

}  // namespace
}  // namespace morvane
