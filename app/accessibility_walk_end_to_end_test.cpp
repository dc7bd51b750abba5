// Every main page of the program as a screen reader meets it: each control that takes the focus
// has a name to speak. Walked through the program's own accessibility
// interfaces, page by page from the side navigation after the owner's sign-in, then through a
// sale: the counter with a line, the checkout and its discount sheet, the saved bill; a
// restaurant's floor and a table's order; and a new shop's sign-up from the welcome by its OTP. A catalogue
// tile is a button the reader can press.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/i18n/app_language_settings.h"
#include "core/service_locator.h"
#include "core/sync/sync_service.h"
#include "core/widgets/otp_digit_boxes.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/widgets/catalog_product_tile.h"
#include "features/billing/presentation/widgets/modal_sheet.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/nameless_controls.h"
#include "tests/support/program_rig.h"
#include "tests/support/running_table_shop.h"
#include "tests/support/side_navigation.h"

namespace morvane {
namespace {

using test::shownChild;
using test::waitInEventLoop;
using Json = nlohmann::ordered_json;

// A fixture that runs the whole program and reads it as a screen reader does. ProgramRig starts
// the program, signs the owner in and scripts the server's answers; a test then moves from page to
// page with clicks and keys and asks what is on show. The walks gather what they find in one list,
// each entry led by the page it was found on, and expect that list empty at their end, so a single
// run reports the nameless controls of all the pages reached. ASSERT guards the steps that later
// ones stand on, since a missing page would leave nothing to walk.
class AccessibilityWalk : public ::testing::Test, public test::ProgramRig {
protected:
    // The sync service is one instance for the whole process, so a sync still running here would
    // go on into the next test. TearDown also runs after a failed ASSERT and before the fixture is
    // destroyed, which lets a broken walk wait its sync out too, for up to 20 seconds.
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000)) << "a sync still runs";
    }

    // Reads the window as it stands at the moment of the call and keeps nothing, so a page must be
    // known to be on show first; called too early, it would report on the page before.
    QStringList namelessOnShow() { return test::namelessControlsOnShow(window); }
};

// Opens each page of the side navigation in turn, then goes deeper where a click on the navigation
// alone does not lead: the form of a new item, a bill with a line, the checkout, its discount
// sheet and the saved bill. These last steps are one sale, and each needs the state the one before
// it left.
TEST_F(AccessibilityWalk, EveryFocusableControlOfEveryMainPageSaysWhatItIs) {
    // The ids matter further down: the counter's tile is looked up as terminal_product_ followed
    // by the id, so p-salt here is the tile pressed for the bill.
    startOnShop({{.id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .stock = 10},
                 {.id = "p-tea", .name = "Red Label Tea 250 g", .price = 66, .stock = 4}});
    signIn();
    // Held for the whole test and used again after many page changes, so it relies on the side
    // navigation staying the same widget while the pages beside it change.
    QWidget* nav = shownChild<QWidget>(window, QStringLiteral("webPosNav"));
    ASSERT_NE(nav, nullptr);
    // The pages come from the navigation itself and not from a list written here, so an entry
    // added to it is walked without a change to this test.
    QStringList pages = test::sideNavigationPages(window);
    // Not the printer desk: the receipt printing of the first program a test process starts keeps
    // that program's print system for the process, so a later test's program opening the desk
    // would reach one that is gone.
    pages.removeAll(QStringLiteral("nav_printer"));
    // Keeps the loop below from passing on nothing: with an empty list it would find no faults.
    // The count is taken after the printer desk is removed, so four other pages are needed.
    ASSERT_GE(pages.size(), 4) << "the side navigation offered too few pages to walk";

    QStringList faults;
    for (const QString& page : pages) {
        // A page that does not open is noted and the walk goes on to the next. The continue
        // matters: without it the controls of the page still on show would be listed under this
        // page's name.
        if (!test::openFromSideNavigation(window, page)) {
            faults.append(page + QStringLiteral(": did not open"));
            continue;
        }
        for (const QString& control : namelessOnShow()) faults.append(page + QStringLiteral(": ") + control);
    }
    // The form of a new item, whose fields say what they hold by their captions.
    test::clickInEventLoop(shownChild<QAbstractButton>(*nav, QStringLiteral("nav_items")));
    // Found only while the items page is open, which the click just before sees to.
    QAbstractButton* addItem = shownChild<QAbstractButton>(window, QStringLiteral("product_add"));
    ASSERT_NE(addItem, nullptr);
    test::clickInEventLoop(addItem);
    QWidget* form = shownChild<QWidget>(window, QStringLiteral("add_product"));
    ASSERT_NE(form, nullptr);
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("add item: ") + control);
    // Qt answers a null widget with a null interface, so the one check below covers both a missing
    // field and a field without an interface. Qt keeps the interface; the test must not delete it.
    QAccessibleInterface* name =
        QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(QStringLiteral("product_name")));
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->text(QAccessible::Name).isEmpty())
        << "the item's name field is not named by its caption";
    // Leaves the form again, so that the counter is opened from an ordinary page and not from a
    // half-filled item.
    QWidget* back = shownChild<QWidget>(window, QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    test::clickInEventLoop(back);

    // The counter with a line on the bill: the line's small buttons too.
    test::clickInEventLoop(shownChild<QAbstractButton>(*nav, QStringLiteral("nav_new_bill")));
    QWidget* tile = shownChild<QWidget>(window, QStringLiteral("terminal_product_p-salt"));
    ASSERT_NE(tile, nullptr);
    test::clickInEventLoop(tile);
    // The quantity in the bill's row proves that the tile's click added a line. Without this check
    // the walk could pass over an empty bill and never meet the line's buttons.
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("terminalCartRowQty")), nullptr);
    for (const QString& control : namelessOnShow())
        faults.append(QStringLiteral("bill with a line: ") + control);

    // The checkout, a sheet of it, and the saved bill.
    QWidget* charge = shownChild<QWidget>(window, QStringLiteral("terminalCharge"));
    ASSERT_NE(charge, nullptr);
    test::clickInEventLoop(charge);
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("checkoutPage")), nullptr) << "no checkout";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("checkout: ") + control);
    // The cash taken: its hint only gives the amount to pay, which says nothing of the field.
    QAccessibleInterface* cash =
        QAccessible::queryAccessibleInterface(window.findChild<QWidget*>(QStringLiteral("checkoutReceived")));
    // Null when the field is missing as well as when it has no interface; the name is read only
    // after this.
    ASSERT_NE(cash, nullptr);
    EXPECT_FALSE(cash->text(QAccessible::Name).isEmpty()) << "the cash taken is named only by the amount to pay";
    QWidget* discount = shownChild<QWidget>(window, QStringLiteral("checkoutDiscountTile"));
    ASSERT_NE(discount, nullptr);
    test::clickInEventLoop(discount);
    auto* sheet = shownChild<ModalSheet>(window, QStringLiteral("checkoutSectionSheet"));
    ASSERT_NE(sheet, nullptr);
    for (const QString& control : namelessOnShow())
        faults.append(QStringLiteral("checkout's discount: ") + control);
    // With no object name given, findChild takes the first PrimaryButton it meets under the sheet.
    // This works while the button that closes the sheet comes first; another PrimaryButton put
    // ahead of it would be pressed instead.
    PrimaryButton* ok = sheet->findChild<PrimaryButton*>();
    ASSERT_NE(ok, nullptr);
    // A PrimaryButton holds the real button inside it, so the click goes to button() and not to
    // the outer widget. The same holds for the save below.
    test::clickInEventLoop(ok->button());
    PrimaryButton* save = shownChild<PrimaryButton>(window, QStringLiteral("checkoutSave"));
    ASSERT_NE(save, nullptr);
    test::clickInEventLoop(save->button());
    // The preview appears once the bill is saved, so it serves both as proof of the save and as
    // the page walked last.
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("billPreviewPage")), nullptr)
        << "the bill was not saved";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("saved bill: ") + control);
    // The one verdict on all the pages above. The joined list is built only when the check fails,
    // one control to a line.
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " nameless controls:\n"
                                  << faults.join(u'\n').toStdString();
}

// A restaurant's floor, a table's sheet of actions, the seating of a free table and a running
// table's order: every control is named, the glyph buttons say what they do and for which table
// or dish, and an opened order starts at its item search rather than on the side navigation.
TEST_F(AccessibilityWalk, TheFloorAndATablesOrderSayWhatEachControlIsAndTheOrderStartsAtItsSearch) {
    // The sign-in's answer carries the business type, so it has to be in place before signIn()
    // asks for it.
    answerOwnerSignIn("Ganesh Dhaba", {{"type", "restaurant"}});
    // The records give the floor both cases the test needs: table 4, free to be seated, and table
    // 3, with an order already running. The labels compared below are the English ones.
    startOnShop({test::masalaTea()}, test::restaurantWithARunningTable("en"));
    signIn();
    QWidget* nav = shownChild<QWidget>(window, QStringLiteral("webPosNav"));
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(test::openFromSideNavigation(window, QStringLiteral("more_tables"))) << "no floor in the side navigation";
    QWidget* floor = shownChild<QWidget>(window, QStringLiteral("tableFloorPage"));
    ASSERT_NE(floor, nullptr);
    // Both tables are looked up before any sheet opens. The one for table 3 is clicked only after
    // table 4's sheets are done with, so it must still be the floor's live widget by then.
    QWidget* t3 = shownChild<QWidget>(*floor, QStringLiteral("floorTable_tbl_3"));
    QWidget* t4 = shownChild<QWidget>(*floor, QStringLiteral("floorTable_tbl_4"));
    ASSERT_NE(t3, nullptr);
    ASSERT_NE(t4, nullptr);
    QStringList faults;
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("floor: ") + control);
    // Looked for inside table 4's own widget. The button's object name does not say which table it
    // belongs to, so a search of the whole window could return another table's.
    QWidget* options = shownChild<QWidget>(*t4, QStringLiteral("floorTableMore"));
    ASSERT_NE(options, nullptr);
    // The exact words are compared because a plain "Options" would pass the walk for nameless
    // controls and still leave the listener guessing which table is meant.
    EXPECT_EQ(options->accessibleName(), QStringLiteral("Options for Table 4"));

    test::clickInEventLoop(options);
    QWidget* sheet = shownChild<QWidget>(window, QStringLiteral("tableDetail"));
    ASSERT_NE(sheet, nullptr) << "T4's options opened no sheet";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("T4's sheet: ") + control);
    QWidget* start = shownChild<QWidget>(*sheet, QStringLiteral("tableSheet_start"));
    ASSERT_NE(start, nullptr);
    test::clickInEventLoop(start);
    QWidget* seating = shownChild<QWidget>(window, QStringLiteral("startTable"));
    ASSERT_NE(seating, nullptr) << "Open table asked nothing of the guests";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("T4's seating: ") + control);
    // A glyph button again: its spoken name has to say both what it does and to what, here the
    // number of guests.
    auto* fewer = shownChild<QWidget>(*seating, QStringLiteral("startGuestsMinus"));
    ASSERT_NE(fewer, nullptr);
    EXPECT_EQ(fewer->accessibleName(), QStringLiteral("Decrease Guests"));
    // Leaves the seating by Escape without starting the table, so table 4 gets no order from this
    // test.
    QTest::keyClick(seating, Qt::Key_Escape);
    // The 0 makes shownChild look once instead of waiting for the widget to appear. The outer wait
    // does the repeating, and it ends when a look finds nothing. Table 3 must not be clicked
    // before that, while the sheet is still over the floor.
    ASSERT_TRUE(waitInEventLoop([&] { return !shownChild<QWidget>(window, QStringLiteral("startTable"), 0); }));

    test::clickInEventLoop(t3);
    QWidget* order = shownChild<QWidget>(window, QStringLiteral("fastTableOrderPage"));
    ASSERT_NE(order, nullptr) << "T3 did not open its order";
    QWidget* search = shownChild<QWidget>(*order, QStringLiteral("tableOrderSearch"));
    ASSERT_NE(search, nullptr);
    // Polled, since the focus may reach the search a little after the page is shown. On failure
    // the message names the widget that holds the focus, or says that none does.
    EXPECT_TRUE(waitInEventLoop([&] { return QApplication::focusWidget() == search; }))
        << "the focus is on " << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
    // Shown only with a line in the order, so it proves that the running order came up with its
    // dish before the controls are walked.
    ASSERT_NE(shownChild<QWidget>(*order, QStringLiteral("tableOrderLess")), nullptr) << "T3's line is not shown";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("T3's order: ") + control);
    // Both names are compared in one go, so a failure prints the pair. The dish in them is the
    // product given to startOnShop.
    const QStringList spoken = {shownChild<QWidget>(*order, QStringLiteral("tableOrderLess"))->accessibleName(),
                                shownChild<QWidget>(*order, QStringLiteral("tableOrderMore"))->accessibleName()};
    EXPECT_EQ(spoken, (QStringList{QStringLiteral("One less Masala tea"), QStringLiteral("One more Masala tea")}));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " nameless controls:\n" << faults.join(u'\n').toStdString();
}

// Two tiles side by side: one with stock, which the reader's press must put on the bill, and one
// without, which must be a button still but disabled and deaf to the press.
TEST_F(AccessibilityWalk, ACatalogueTileIsAButtonAScreenReaderPressesAndSaysWhenItCannotBeSold) {
    // A shop that tracks stock and blocks a sale below zero: the soap without stock cannot be sold.
    answerOwnerSignIn("Ganesh Stores",
                      {{"type", "grocery"}, {"flags", {{"inventory", true}, {"negative_stock_lock", true}}}});
    // Salt has 10 in stock and soap 0, so under the lock on negative stock one piece of salt can
    // be sold and one of soap would bring its stock to -1.
    startOnShop({{.id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .stock = 10},
                 {.id = "p-none", .name = "Lux Soap", .price = 35, .stock = 0}},
                {{"stock_tracking_choice_v1", stowbox::Value(true)}, {"stock_tracking_enabled_v1", stowbox::Value(true)}});
    signIn();
    ASSERT_TRUE(test::openFromSideNavigation(window, QStringLiteral("nav_new_bill")));
    auto* salt = shownChild<CatalogProductTile>(window, QStringLiteral("terminal_product_p-salt"));
    auto* soap = shownChild<CatalogProductTile>(window, QStringLiteral("terminal_product_p-none"));
    ASSERT_NE(salt, nullptr);
    ASSERT_NE(soap, nullptr);
    // Checks the set-up before the tile's accessibility: were the soap still for sale, the checks
    // on its disabled state further down would fail for the wrong reason.
    ASSERT_FALSE(soap->available()) << "the fixture's item without stock can still be sold";

    // From here on the tile is used only as a reader would use it, through its interface, with no
    // mouse or key involved.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(salt);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_TRUE(face->state().focusable);
    EXPECT_FALSE(face->state().disabled);
    // Only the start is fixed, as the tile's name goes on after the product's and changes with the
    // bill.
    EXPECT_TRUE(face->text(QAccessible::Name).startsWith(QStringLiteral("Tata Salt 1 kg"))) << face->text(QAccessible::Name).toStdString();
    QAccessibleActionInterface* actions = face->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The press must be offered by name before it is made, because a reader learns from this list
    // what it can do with a control.
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The press may take effect only after some turns of the event loop, so the bill's state is
    // polled for up to 5 seconds. Both the count and the id are checked: one line, and that line
    // the salt.
    ASSERT_TRUE(QTest::qWaitFor([] {
        const QList<CartItem>& lines = sl().get<BillingBloc>().state().cartItems;
        return lines.size() == 1 && lines.front().product.id == QStringLiteral("p-salt");
    }, 5'000)) << "the screen reader's press added nothing";
    // The name follows the bill: what the reader says next counts the line.
    EXPECT_TRUE(QTest::qWaitFor([&] { return salt->accessibleName().contains(t(QStringLiteral("On bill"))); }, 5'000))
        << salt->accessibleName().toStdString();

    QAccessibleInterface* soldOut = QAccessible::queryAccessibleInterface(soap);
    ASSERT_NE(soldOut, nullptr);
    EXPECT_EQ(soldOut->role(), QAccessible::Button);
    EXPECT_TRUE(soldOut->state().disabled);
    // A disabled state alone is not enough: a press still listed would be offered to the listener,
    // though nothing could come of it.
    EXPECT_FALSE(soldOut->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressed in spite of not being listed, since a caller can ask for any action by name and the
    // tile itself has to refuse it.
    soldOut->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Lets the events already queued run once, so that a line wrongly added by way of the event
    // loop is there to be counted.
    QTest::qWait(0);
    // The 1 is the salt pressed earlier. A soap let through would make it 2.
    EXPECT_EQ(sl().get<BillingBloc>().state().cartItems.size(), 1) << "a press added an item that cannot be sold";
}

// The inventory's history and a stock form, reached from the inventory, a new purchase and a new
// supplier: the history's search and every field of the forms say what they hold, by their
// captions where they have one.
TEST_F(AccessibilityWalk, TheStockHistoryAStockFormANewPurchaseAndANewSupplierSayWhatEachFieldIs) {
    // The flags travel with the sign-in's answer, so they are set before it. The stock pages
    // walked below belong to a shop with its inventory on.
    answerOwnerSignIn("Ganesh Stores", {{"type", "grocery"}, {"flags", {{"inventory", true}, {"batch_tracking", true}}}});
    startOnShop({{.id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .stock = 10}},
                {{"stock_tracking_choice_v1", stowbox::Value(true)}, {"stock_tracking_enabled_v1", stowbox::Value(true)}});
    signIn();
    // The side navigation's entry whose key names `page`; none when it offers none.
    const auto entryFor = [this](const QString& page) {
        // Gives the first key that contains the text, in the navigation's order, and reads the
        // navigation afresh at each call. The text must therefore be one that fits no earlier
        // entry; the caller checks for the empty string before opening anything.
        for (const QString& key : test::sideNavigationPages(window))
            if (key.contains(page)) return key;
        return QString();
    };
    const QString inventory = entryFor(QStringLiteral("inventory"));
    ASSERT_FALSE(inventory.isEmpty()) << "no inventory in the side navigation";
    ASSERT_TRUE(test::openFromSideNavigation(window, inventory));

    QStringList faults;
    QWidget* history = shownChild<QWidget>(window, QStringLiteral("inventory_see_all"));
    ASSERT_NE(history, nullptr);
    test::clickInEventLoop(history);
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("inventory_history")), nullptr) << "no stock history";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("stock history: ") + control);
    // Back to the inventory page, where the button for stock coming in is found next.
    QWidget* back = shownChild<QWidget>(window, QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    test::clickInEventLoop(back);

    QWidget* stockIn = shownChild<QWidget>(window, QStringLiteral("inventory_stock_in"));
    ASSERT_NE(stockIn, nullptr);
    test::clickInEventLoop(stockIn);
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("stockMovementForm")), nullptr) << "no stock form";
    // Waits for the quantity field itself and not just for the form around it, so the walk and the
    // lookup after it meet a form already filled with its fields.
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("stock_qty")), nullptr);
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("stock in: ") + control);
    QAccessibleInterface* quantity =
        QAccessible::queryAccessibleInterface(window.findChild<QWidget*>(QStringLiteral("stock_qty")));
    ASSERT_NE(quantity, nullptr);
    // Stricter than a check for some name: a hint or the field's value read out in place of the
    // caption would pass that one but not this. The expected text goes through t(), like the
    // captions.
    EXPECT_EQ(quantity->text(QAccessible::Name), t(QStringLiteral("Quantity"))) << "the quantity is not named by its caption";

    // Goes straight from the open stock form to another page by the side navigation, with nothing
    // entered and no step back first.
    const QString purchases = entryFor(QStringLiteral("purchase"));
    ASSERT_FALSE(purchases.isEmpty()) << "no purchases in the side navigation";
    ASSERT_TRUE(test::openFromSideNavigation(window, purchases));
    QWidget* newPurchase = shownChild<QWidget>(window, QStringLiteral("purchase_history_new"));
    ASSERT_NE(newPurchase, nullptr);
    test::clickInEventLoop(newPurchase);
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("purchaseEntryPage")), nullptr) << "no purchase entry";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("new purchase: ") + control);
    // Looked up again, as this back button belongs to the purchase entry; the pointer from the
    // stock history is of a page already left.
    back = shownChild<QWidget>(window, QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    test::clickInEventLoop(back);

    // The suppliers are reached from the purchase history, which is why the new purchase had to be
    // left first.
    QWidget* suppliers = shownChild<QWidget>(window, QStringLiteral("purchase_history_suppliers"));
    ASSERT_NE(suppliers, nullptr);
    test::clickInEventLoop(suppliers);
    auto* addSupplier = shownChild<PrimaryButton>(window, QStringLiteral("suppliers_add"));
    ASSERT_NE(addSupplier, nullptr);
    test::clickInEventLoop(addSupplier->button());
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("supplierFormPage")), nullptr) << "no supplier form";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("new supplier: ") + control);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " nameless controls:\n" << faults.join(u'\n').toStdString();
}

// One long way in: the welcome, the sign-in by password and by mobile, a code refused by the
// server, then the password after all, and the set-up steps to their end. The refusal is needed,
// for an accepted code would sign the owner in before the password is tried.
TEST_F(AccessibilityWalk, TheWelcomeTheSignInAndTheFirstSetUpOfANewShopSayWhatEachControlIs) {
    // A sign-in that names no shop leads a shop without records into the set-up steps.
    answerOwnerSignIn("", {{"type", "grocery"}});
    // The user here has no shop name either, in keeping with the sign-in's answer; the sign-up
    // test below gives one.
    server.on("GET", "/api/status",
              test::ScriptedReply::json(200, {{"ok", true}, {"user", {{"id", 12}, {"username", "owner"}, {"is_active", true}}}}));
    // Starts without products and without a sign-in, so the window opens on the welcome page.
    startOnShop({});
    QStringList faults;
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("waSignIn")), nullptr) << "no welcome page";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("welcome: ") + control);
    test::clickInEventLoop(shownChild<QWidget>(window, QStringLiteral("waSignIn")));
    ASSERT_NE(shownChild<QLineEdit>(window, QStringLiteral("loginUsername")), nullptr) << "no sign-in page";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("sign-in by password: ") + control);
    test::clickInEventLoop(shownChild<QWidget>(window, QStringLiteral("loginModeMobile")));
    ASSERT_NE(shownChild<QLineEdit>(window, QStringLiteral("loginMobile")), nullptr) << "no sign-in by mobile";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("sign-in by mobile: ") + control);
    // The code step: its field takes the focus, says what it is, and Return checks the code.
    server.on("POST", "/api/trial_otp_start", test::ScriptedReply::json(200, {{"ok", true}, {"phone_masked", "98xxxxxx10"}}));
    // Return sends the number, so the answer for it is already in place before the keys are typed.
    QTest::keyClicks(shownChild<QLineEdit>(window, QStringLiteral("loginMobile")), QStringLiteral("9876543210"));
    QTest::keyClick(shownChild<QLineEdit>(window, QStringLiteral("loginMobile")), Qt::Key_Return);
    auto* code = shownChild<OtpDigitBoxes>(window, QStringLiteral("loginCode"));
    ASSERT_NE(code, nullptr) << "no code step after the number";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("sign-in's code: ") + control);
    // The boxes show the digits, but the focus and the keys go to the one field behind them, so
    // that field is what is compared and typed into.
    ASSERT_TRUE(test::waitInEventLoop([code] { return QApplication::focusWidget() == code->field(); }))
        << "the code field does not take the focus";
    // Five digits, one short of the six wanted: Return has to bring up the message below.
    QTest::keyClicks(code->field(), QStringLiteral("12345"));
    QTest::keyClick(code->field(), Qt::Key_Return);
    EXPECT_TRUE(test::waitInEventLoop([this] {
        // Any visible label with the text will do, since the message is looked for by its words
        // and not by an object name. Hidden labels are passed over, as one could hold the text
        // without showing it.
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == t(QStringLiteral("Enter the 6-digit OTP"))) return true;
        return false;
    })) << "Return on a short code says nothing";
    // Set before the sixth digit is typed, because that digit sends the code at once.
    server.on("POST", "/api/trial_activate", test::ScriptedReply::json(401, {{"ok", false}, {"error", "Wrong OTP"}}));
    // Completes 12345 to 123456 with no Return after it; the request awaited next shows that a
    // full code is checked by itself.
    QTest::keyClicks(code->field(), QStringLiteral("6"));
    ASSERT_TRUE(test::waitInEventLoop([this] { return server.lastRequestTo(QStringLiteral("/api/trial_activate")).has_value(); }))
        << "the whole code was not checked";
    // The modes' chips wait while the code is being checked: the request is seen before its answer.
    auto* passwordMode = shownChild<QWidget>(window, QStringLiteral("loginModePassword"));
    // A disabled chip would ignore the click, and the password fields would then never come.
    ASSERT_TRUE(test::waitInEventLoop([passwordMode] { return passwordMode->isEnabled(); })) << "the code's check never ends";
    test::clickInEventLoop(passwordMode);
    QTest::keyClicks(shownChild<QLineEdit>(window, QStringLiteral("loginUsername")), QStringLiteral("owner"));
    QTest::keyClicks(shownChild<QLineEdit>(window, QStringLiteral("loginPassword")), QStringLiteral("secret"));
    test::clickInEventLoop(shownChild<PrimaryButton>(window, QStringLiteral("loginSubmit"))->button());

    PrimaryButton* getStarted = shownChild<PrimaryButton>(window, QStringLiteral("getStartedButton"));
    ASSERT_NE(getStarted, nullptr) << "the new shop was not led into its set-up";
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("set-up, welcome: ") + control);
    test::clickInEventLoop(getStarted->button());
    QLineEdit* shopName = shownChild<QLineEdit>(window, QStringLiteral("shopNameField"));
    ASSERT_NE(shopName, nullptr);
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("set-up, shop: ") + control);
    // The shop's name and phone are filled in here; the payment and product steps that follow are
    // left empty, so Continue has to move on from those as they are.
    QTest::keyClicks(shopName, QStringLiteral("Ganesh Stores"));
    QTest::keyClicks(shownChild<QLineEdit>(window, QStringLiteral("phoneField")), QStringLiteral("9876543210"));
    // Payments, the first product, and the last step, each after a Continue.
    // Each is walked once the step before has slid out of view.
    QWidget* before = shopName;
    // Each step is known by a widget of its own. The first turn presses Continue on the shop step
    // and waits for upiIdField, the second goes on to productNameField, the third to doneGreeting.
    for (const char* step : {"upiIdField", "productNameField", "doneGreeting"}) {
        test::clickInEventLoop(shownChild<PrimaryButton>(window, QStringLiteral("continueButton"))->button());
        ASSERT_NE(shownChild<QWidget>(window, QLatin1String(step)), nullptr) << "no step with " << step;
        // While the pages slide, both steps are on show. Walking then would list the old step's
        // controls under the new one's name, and the next turn could pick up the old step's
        // Continue.
        ASSERT_TRUE(test::waitInEventLoop([before] { return !before->isVisible(); })) << "the step before stays";
        // The step just reached becomes the one whose leaving the next turn waits for, so this
        // must come after the wait above.
        before = shownChild<QWidget>(window, QLatin1String(step));
        for (const QString& control : namelessOnShow())
            faults.append(QStringLiteral("set-up, %1: ").arg(QLatin1String(step)) + control);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " nameless controls:\n"
                                  << faults.join(u'\n').toStdString();
}

// The other way in from the welcome: number, code, shop's name, business type. The activation is
// asked twice, first with the code alone and then with the type chosen, and the server's answer is
// changed between the two.
TEST_F(AccessibilityWalk, TheSignUpFromTheWelcomeByOtpToTheNewShopSaysWhatEachControlIs) {
    // Used for the status and again for the final activation, so both tell of the same user and
    // shop.
    const Json owner = {{"id", 12}, {"username", "owner"}, {"shop_name", "Chai Point"}, {"is_active", true}};
    server.on("GET", "/api/status", test::ScriptedReply::json(200, {{"ok", true}, {"user", owner}}));
    startOnShop({});
    QStringList faults;
    // Walks what is on show under the given step's name. It waits for nothing, so each call
    // follows a check that the step has come.
    const auto walk = [&](const QString& step) {
        for (const QString& control : namelessOnShow()) faults.append(step + QStringLiteral(": ") + control);
    };
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("waGetStarted")), nullptr) << "no welcome page";
    test::clickInEventLoop(shownChild<QWidget>(window, QStringLiteral("waGetStarted")));
    QLineEdit* number = shownChild<QLineEdit>(window, QStringLiteral("waMobile"));
    ASSERT_NE(number, nullptr) << "no number step";
    walk(QStringLiteral("sign-up, number"));
    // In place before waSend is pressed, since that press asks for the code.
    server.on("POST", "/api/trial_otp_start", test::ScriptedReply::json(200, {{"ok", true}}));
    QTest::keyClicks(number, QStringLiteral("9876543210"));
    test::clickInEventLoop(shownChild<QWidget>(window, QStringLiteral("waSend")));
    ASSERT_TRUE(test::waitInEventLoop([this] { return shownChild<QWidget>(window, QStringLiteral("waCode")) != nullptr; }))
        << "no code step after the number";
    walk(QStringLiteral("sign-up, code"));
    // A code that signs in no shop yet asks for the shop's name, then its type.
    server.on("POST", "/api/trial_activate",
              test::ScriptedReply::json(200, {{"ok", false}, {"code", "INVALID_SHOP"}, {"error", "Give a shop name"}}));
    // The sixth digit sends the code; no button is pressed for it.
    QTest::keyClicks(shownChild<OtpDigitBoxes>(window, QStringLiteral("waCode"))->field(), QStringLiteral("123456"));
    ASSERT_TRUE(test::waitInEventLoop([this] { return shownChild<QLineEdit>(window, QStringLiteral("trialShopName")) != nullptr; }))
        << "no shop step after the code";
    walk(QStringLiteral("sign-up, shop"));
    QTest::keyClicks(shownChild<QLineEdit>(window, QStringLiteral("trialShopName")), QStringLiteral("Chai Point"));
    // Return takes the place of a button here, so the step has to move on from the keyboard alone.
    QTest::keyClick(shownChild<QLineEdit>(window, QStringLiteral("trialShopName")), Qt::Key_Return);
    ASSERT_TRUE(test::waitInEventLoop([this] { return shownChild<QWidget>(window, QStringLiteral("typeCard_grocery")) != nullptr; }))
        << "no business types after the shop's name";
    walk(QStringLiteral("sign-up, business type"));
    test::clickInEventLoop(shownChild<QWidget>(window, QStringLiteral("typeCard_grocery")));
    // Must stand between the two activations: the code's check has had its INVALID_SHOP answer by
    // now, and the request sent by trialCta is the one meant to succeed.
    server.on("POST", "/api/trial_activate",
              test::ScriptedReply::json(200, {{"ok", true},
                                              {"token", "tok-new"},
                                              {"user", owner},
                                              {"shop", {{"name", "Chai Point"}}},
                                              {"business_profile", {{"type", "grocery"}}}}));
    test::clickInEventLoop(shownChild<QWidget>(window, QStringLiteral("trialCta")));
    // The code's check already sent one request to this path, so its mere presence would prove
    // nothing. The latest body is read until it carries the chosen type; a body without
    // business_type gives an empty string, which does not match.
    EXPECT_TRUE(test::waitInEventLoop([this] { return server.lastRequestTo(QStringLiteral("/api/trial_activate"))
                                                          ->json()
                                                          .value("business_type", std::string()) == "grocery"; }))
        << "the shop was not created";
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " nameless controls:\n" << faults.join(u'\n').toStdString();
}

// The language cards act as a choice of one: each is checkable, and exactly one is checked at a
// time. The names are read again after each change, as they change with the language.
TEST_F(AccessibilityWalk, TheLanguageCardsAreNamedAndTheChosenOneIsChecked) {
    startOnShop({});
    signIn();
    ASSERT_TRUE(test::openFromSideNavigation(window, QStringLiteral("more_settings")));
    QWidget* entry = shownChild<QWidget>(window, QStringLiteral("settings_app_language"));
    ASSERT_NE(entry, nullptr);
    // Pressed 20 pixels in from the left edge at half the entry's height, not at its centre.
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(20, entry->height() / 2));
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("appLanguagePage")), nullptr);
    // The second reading, for the message, takes place only when the check has failed.
    EXPECT_TRUE(namelessOnShow().isEmpty()) << namelessOnShow().join(u'\n').toStdString();

    // What a reader says of each card, and which it says is chosen, before and after a choice.
    const auto checkedCards = [this] {
        // Holds the spoken names of the checked cards in the order en, hi, mr, so a comparison
        // with a list of one name shows both that this card is chosen and that no other is.
        QStringList checked;
        for (const char* code : {"en", "hi", "mr"}) {
            QAccessibleInterface* card = QAccessible::queryAccessibleInterface(
                shownChild<QWidget>(window, QStringLiteral("app_language_") + QLatin1String(code)));
            // EXPECT and a continue, because ASSERT returns without a value and so cannot be used
            // in a lambda that returns a list. A missing card is reported and the others are still
            // read.
            EXPECT_NE(card, nullptr) << code;
            if (!card) continue;
            EXPECT_TRUE(card->state().checkable) << code;
            if (card->state().checked) checked.append(card->text(QAccessible::Name));
        }
        return checked;
    };
    EXPECT_EQ(checkedCards(), QStringList{QStringLiteral("English")});
    test::clickInEventLoop(shownChild<QWidget>(window, QStringLiteral("app_language_mr")));
    // Makes sure the setting itself has changed before the names are read, so a failure below lies
    // with the cards and not with the choice.
    ASSERT_EQ(AppLanguageSettings::current(), AppLang(AppLang::mr));
    // In Marathi the card's English caption reads as its own name, said once.
    EXPECT_EQ(checkedCards(), QStringList{QStringLiteral("मराठी")});
    // A second press on the chosen card leaves it chosen.
    test::clickInEventLoop(shownChild<QWidget>(window, QStringLiteral("app_language_mr")));
    // A card that merely toggled would be unchecked by the second press and give 0 here.
    EXPECT_EQ(checkedCards().size(), 1);
    // Checks the way back as well, and leaves the language at English, as the first check found
    // it.
    test::clickInEventLoop(shownChild<QWidget>(window, QStringLiteral("app_language_en")));
    EXPECT_EQ(checkedCards(), QStringList{QStringLiteral("English")});
}

}  // namespace
}  // namespace morvane
