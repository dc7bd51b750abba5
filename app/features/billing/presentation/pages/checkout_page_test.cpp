// The checkout driven as a cashier drives it: its guards stop a save in their order, the tenders
// on screen become the bill's, the engine's refusals show, and a saved bill opens its preview.
#include "features/billing/presentation/pages/checkout_page.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/billing/logical_key.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/widgets/checkout_option_tile.h"
#include "features/billing/presentation/widgets/modal_sheet.h"
#include "tests/support/checkout_screen_rig.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/window_click.h"

namespace morvane {
namespace {

// The rig with its screen, and the cashier's verbs.
struct Checkout {
    // Members are destroyed in reverse order, so the page goes before the rig that opened it; keep
    // the rig declared first.
    test::CheckoutScreenRig rig;
    std::unique_ptr<CheckoutPage> page;

    // Separate from construction, so a test can fill the cart and set switches first. The verbs
    // below need the page, so they come after this call.
    void open() { page = rig.open(); }
    template <class T = QWidget>
    T* child(const char* name) {
        // The name must match the objectName the page gives its widget, and T its class. A miss is
        // recorded as a failure with the name, and null is returned without ending the test.
        T* found = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Sends real key presses, so textEdited fires and the page reacts as it does to a cashier;
    // setText would change the text without that signal. Selecting first makes the new text
    // replace the old.
    void type(const char* field, const QString& text) {
        QLineEdit* edit = child<QLineEdit>(field);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        rig.settle();
    }
    // As the cashier does it: a click into the field as it stands, then the figure.
    void typeAfterAClick(const char* field, const QString& text) {
        // Unlike type, this selects nothing itself, so whether the figure replaces the text or
        // joins it depends on what the page does with the click.
        QLineEdit* edit = child<QLineEdit>(field);
        test::clickThroughWindow(edit);
        QTest::keyClicks(edit, text);
        rig.settle();
    }
    void click(const char* name) {
        QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton);
        rig.settle();
    }
    // The name sits on the PrimaryButton, while the press has to go to the button inside it, so
    // the click verb does not serve here.
    void pressSave() { QTest::mouseClick(child<PrimaryButton>("checkoutSave")->button(), Qt::LeftButton); rig.settle(); }
    void press(int functionKey) {
        // Turns the number on the key into Qt's code: 6 gives Key_F1 + 5, which is F6. The key
        // goes to the page itself and not to a field.
        QTest::keyClick(page.get(), static_cast<Qt::Key>(Qt::Key_F1 + functionKey - 1));
        rig.settle();
    }
    // Waits for the dialog, as it may open only after events have run; null means it did not
    // appear within qWaitFor's time limit.
    QDialog* dialog(const char* name) {
        QDialog* found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = page->findChild<QDialog*>(QString::fromLatin1(name))) != nullptr; });
        return found;
    }
    // An ASSERT leaves only the function it stands in, so a missing dialog ends this helper while
    // the calling test runs on to its own checks.
    void answer(const char* name, const char* button) {
        ASSERT_NE(dialog(name), nullptr) << name;
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
        rig.settle();
    }
    // A closing sheet can still be a child of the page for a while, so finding one is not enough
    // to call it open.
    bool sheetOpen() {
        for (ModalSheet* sheet : page->findChildren<ModalSheet*>())
            if (!sheet->isClosing()) return true;
        return false;
    }
    // No toast and an empty message both read as an empty string, which is how a test checks that
    // nothing was said.
    QString toast() const { return rig.toast() ? rig.toast()->message : QString(); }
    // A reference to the rig's live state, so each call sees the sale as it stands then and not as
    // it was on opening.
    const BillingState& sale() { return rig.sale.state(); }
};

// Each row runs on a checkout of its own. The save is started through complete rather than the
// button, because an empty cart disables the button and its guard would not be reached.
TEST(CheckoutGuardsTest, EveryGuardStopsTheSaveInItsOrderAndNothingIsSaved) {
    struct Case {
        const char* name;
        std::function<void(Checkout&)> arrange;  // before the screen opens
        std::function<void(Checkout&)> act;      // on the open screen, before the save
        QString toast;
        // Whether the refusal should leave the customer's sheet open, where the missing or wrong
        // detail is entered.
        bool customerSheet;
    };
    const Case cases[] = {
        {"an empty cart", [](Checkout&) {}, [](Checkout&) {}, QStringLiteral("Cart is empty"), false},
        {"a wrong GSTIN, before a due without a mobile",
         [](Checkout& c) {
             c.rig.switches.gstOnBills = true;
             c.rig.addToCart("tea", 50);
         },
         [](Checkout& c) {
             // Two reasons to refuse stand at once here, a due without a mobile and a wrong GSTIN.
             // The toast expected names the GSTIN, which shows that its guard comes first.
             c.click("checkout_pay_later");
             c.child<QLineEdit>("checkoutCustomerGstin")->setText(QStringLiteral("27AAAAA0000A1Z5"));
         },
         QStringLiteral("Enter a valid GSTIN"), true},
        {"a due without a mobile", [](Checkout& c) { c.rig.addToCart("tea", 50); },
         [](Checkout& c) {
             c.click("checkout_pay_later");
             // Five digits are too few for a mobile number, so the bill counts as having none.
             c.child<QLineEdit>("checkoutCustomerMobile")->setText(QStringLiteral("98765"));
         },
         QStringLiteral("Enter customer mobile to save a due bill."), true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Checkout c;
        row.arrange(c);
        c.open();
        row.act(c);
        // Choosing Pay later has already opened the customer's sheet. Closing it first means that
        // a sheet found open afterwards was opened by the guard.
        for (ModalSheet* sheet : c.page->findChildren<ModalSheet*>()) sheet->close();
        c.rig.settle();
        const std::optional<Shop> shop = c.page->loadedShop();
        ASSERT_TRUE(shop);
        c.page->complete(*shop);
        c.rig.settle();
        EXPECT_EQ(c.toast(), row.toast);
        EXPECT_EQ(c.sheetOpen(), row.customerSheet);
        EXPECT_TRUE(c.rig.sale.bills().isEmpty());
        EXPECT_FALSE(c.page->isSaving());
        EXPECT_EQ(c.rig.lastUnitQuestions, 0) << "a guard stops before the last-unit question";
    }
}

TEST(CheckoutGuardsTest, AnEmptyCartDisablesTheSaveAndItsKeyIsTakenWithoutASave) {
    Checkout c;
    c.open();
    EXPECT_FALSE(c.child<PrimaryButton>("checkoutSave")->button()->isEnabled());
    // F12 is the save key and does not pass through the disabled button, so it needs a check of
    // its own.
    c.press(12);
    EXPECT_TRUE(c.rig.sale.bills().isEmpty());
    EXPECT_TRUE(c.child<QLabel>("checkoutCartEmpty")->isVisible());
}

TEST(CheckoutGuardsTest, AFreeBillIsSavedOnlyWhenConfirmed) {
    Checkout c;
    c.rig.addToCart("tea", 50, 2);
    // Two teas at 50 make 100 and the flat discount takes all of it, so the bill comes to 0 and
    // the question is due.
    c.rig.sale.bloc().add(SetDiscountEvent{DiscountType::flat, 100});
    c.open();
    c.pressSave();
    c.answer("freeBillQuestion", "freeBillQuestionNo");
    EXPECT_TRUE(c.rig.sale.bills().isEmpty());
    EXPECT_EQ(c.toast(), QString()) << "declining says nothing";
    // Declining must also end the saving state, or the second press below would do nothing.
    EXPECT_FALSE(c.page->isSaving());

    // The same sale is pressed again with nothing changed between, so the answer alone decides
    // whether a bill is made.
    c.pressSave();
    c.answer("freeBillQuestion", "freeBillQuestionYes");
    ASSERT_EQ(c.rig.sale.bills().size(), 1);
    EXPECT_EQ(c.rig.sale.bills().front().total, 0);
}

TEST(CheckoutGuardsTest, ATableDiscountNeedsTheManagerOnceAndARefusalTakesTheDiscountOff) {
    Checkout c;
    c.rig.tableSession = true;
    c.rig.addToCart("thali", 200);
    // Set before the screen opens, so no typing asks for approval and the first request comes from
    // the save itself.
    c.rig.sale.bloc().add(SetDiscountEvent{DiscountType::flat, 20});  // seeded from the table
    c.rig.pinAnswer = false;
    c.open();
    c.pressSave();
    EXPECT_EQ(c.rig.pinRequests, 1);
    EXPECT_TRUE(c.rig.sale.bills().isEmpty());
    // The refusal has to clear the sale and the field together; a figure left in the field would
    // show a discount the bill does not give.
    EXPECT_EQ(c.sale().discountType, DiscountType::none);
    EXPECT_EQ(c.child<QLineEdit>("checkoutDiscountValue")->text(), QString());

    c.rig.pinAnswer = true;
    c.click("checkoutDiscountChip1");  // ₹ Off
    c.type("checkoutDiscountValue", QStringLiteral("20"));
    c.type("checkoutDiscountValue", QStringLiteral("30"));
    // One request was refused at the save and one granted for the 20; the change to 30 adds none,
    // which makes two.
    EXPECT_EQ(c.rig.pinRequests, 2) << "one approval per visit";
    EXPECT_EQ(c.sale().discountValue, 30);
    c.pressSave();
    ASSERT_EQ(c.rig.sale.bills().size(), 1);
    EXPECT_EQ(c.rig.sale.bills().front().discountAmount, 30);
    EXPECT_EQ(c.rig.tableFlushes, 1) << "the table's session holds the final cart first";
}

TEST(CheckoutGuardsTest, ATakeawayDiscountNeverAsksTheManager) {
    Checkout c;
    c.rig.addToCart("tea", 100);
    c.open();
    c.click("checkoutDiscountChip2");  // % Off
    c.type("checkoutDiscountValue", QStringLiteral("150"));
    // The cap shows in the field itself, so the cashier sees the figure that counts and not the
    // 150 typed.
    EXPECT_EQ(c.child<QLineEdit>("checkoutDiscountValue")->text(), QStringLiteral("100")) << "a percent stops at 100";
    c.type("checkoutDiscountValue", QStringLiteral("10"));
    EXPECT_EQ(c.sale().discountValue, 10);
    c.pressSave();
    // Read after the save, so it covers both the typing of the discount and the saving of the
    // bill, the two moments at which a table asks.
    EXPECT_EQ(c.rig.pinRequests, 0);
    ASSERT_EQ(c.rig.sale.bills().size(), 1);
    EXPECT_EQ(c.rig.sale.bills().front().total, 90);
}

TEST(CheckoutPaymentTest, ASplitTenderIsSavedAsTyped) {
    Checkout c;
    c.rig.addToCart("rice", 215, 2);  // 430
    c.open();
    c.click("checkout_split_pay");
    // Cash is the tender on opening, so the split starts with the full 430 in the cash field and
    // nothing in the others.
    EXPECT_EQ(c.child<QLineEdit>("checkout_split_cash")->text(), QStringLiteral("430.00"));
    c.type("checkout_split_cash", QStringLiteral("200"));
    c.type("checkout_split_upi", QStringLiteral("100"));
    // 430 less 200 cash and 100 UPI leaves 130. Typing that 130 on the card then brings the due to
    // nothing, which shows as a blank field and not as "0.00".
    EXPECT_EQ(c.child<QLineEdit>("checkout_split_due")->text(), QStringLiteral("130.00"));
    c.type("checkout_split_card", QStringLiteral("130"));
    EXPECT_EQ(c.child<QLineEdit>("checkout_split_due")->text(), QString());
    c.pressSave();
    ASSERT_EQ(c.rig.sale.bills().size(), 1);
    const Bill bill = c.rig.sale.bills().front();
    EXPECT_EQ(bill.paymentMethod, PaymentMethod::split);
    EXPECT_EQ(bill.cashAmount, 200);
    EXPECT_EQ(bill.upiAmount, 100);
    EXPECT_EQ(bill.cardAmount, 130);
    EXPECT_EQ(bill.dueAmount, 0);
    EXPECT_EQ(bill.cashReceived, 0) << "no more cash than its share: no change";
    EXPECT_TRUE(bill.isPaid);
}

// The bill keeps the cash handed over beside its cash tender, so its receipt can say the change.
// The cash received starts as the total; a note typed after a click into it joined the total
// ("4302000"), and the bill kept lakhs of change.
TEST(CheckoutPaymentTest, CashBeyondTheTotalIsChangeAndNotPartOfTheBill) {
    // The second price is large enough to be grouped: the field must show 123456 without a comma
    // while the change line reads ₹6,544.00.
    const struct {
        double price;
        const char* opens;  // the field holds plain digits, as it reads them back
        const char* received;
        const char* changeLine;
        double change;
    } kCases[] = {
        {430, "430", "500", "Change to return ₹70.00", 70},
        {123456, "123456", "130000", "Change to return ₹6,544.00", 6544},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.received);
        Checkout c;
        c.rig.addToCart("rice", k.price);
        c.open();
        // Checked before the click, because the fault this guards against needs a field that
        // already holds the total.
        EXPECT_EQ(c.child<QLineEdit>("checkoutReceived")->text(), QString::fromLatin1(k.opens));
        c.typeAfterAClick("checkoutReceived", QString::fromLatin1(k.received));
        EXPECT_EQ(c.child<QLineEdit>("checkoutReceived")->text(), QString::fromLatin1(k.received));
        EXPECT_EQ(c.child<QLabel>("checkoutPayChange")->text(), QString::fromUtf8(k.changeLine));
        c.pressSave();
        ASSERT_EQ(c.rig.sale.bills().size(), 1);
        const Bill bill = c.rig.sale.bills().front();
        // The cash tender stays at the price whatever was handed over: 500 for 430 is kept as 430
        // cash and 500 received, and the change of 70 follows from the two.
        EXPECT_EQ(bill.cashAmount, k.price);
        EXPECT_EQ(bill.cashReceived, QString::fromLatin1(k.received).toDouble());
        EXPECT_EQ(bill.changeGiven(), k.change);
    }
}

TEST(CheckoutPaymentTest, ACardShortOfTheTotalLeavesADueThatNeedsTheCustomer) {
    Checkout c;
    c.rig.addToCart("rice", 430);
    c.open();
    c.click("checkout_pay_card");
    // 300 of 430 on the card leaves 130, and the sale must hold both parts before any save.
    c.type("checkoutReceived", QStringLiteral("300"));
    EXPECT_EQ(c.sale().cardAmount, 300);
    EXPECT_EQ(c.sale().dueAmount, 130);
    EXPECT_EQ(c.child<QLabel>("checkoutPayDue")->text(), QStringLiteral("Due ₹130.00"));
    EXPECT_TRUE(c.child<QLabel>("checkoutPayChange")->isHidden()) << "card never shows change";

    // A due needs a mobile. This one has a country code and spaces, and the bill is expected to
    // keep the ten digits alone.
    c.child<QLineEdit>("checkoutCustomerMobile")->setText(QStringLiteral("+91 98765 43210"));
    c.pressSave();
    ASSERT_EQ(c.rig.sale.bills().size(), 1);
    const Bill bill = c.rig.sale.bills().front();
    EXPECT_EQ(bill.dueAmount, 130);
    EXPECT_FALSE(bill.isPaid);
    EXPECT_EQ(bill.customerMobile, QStringLiteral("9876543210"));
    ASSERT_EQ(c.rig.customers.upserts.size(), 1);
    // No name was typed, so the saved customer gets the stand-by name "Customer" instead of a
    // blank.
    EXPECT_EQ(c.rig.customers.upserts.front().name, QStringLiteral("Customer"));
}

TEST(CheckoutPaymentTest, ACreditSaleOverTheLimitShowsTheEnginesRefusalAndKeepsTheCart) {
    Checkout c;
    c.rig.addToCart("rice", 430);
    // The refusal comes from the engine and not from the page's own guards, so the mobile below is
    // a full one and lets the save get that far.
    c.rig.sale.creditRefusal = QStringLiteral("Credit limit ₹100. Remaining ₹0. Reduce due or collect payment.");
    c.open();
    c.click("checkout_pay_later");
    c.child<QLineEdit>("checkoutCustomerMobile")->setText(QStringLiteral("9876543210"));
    // Pay later opened the customer's sheet; it is closed so that the save is pressed on the plain
    // screen.
    for (ModalSheet* sheet : c.page->findChildren<ModalSheet*>()) sheet->close();
    c.pressSave();
    EXPECT_TRUE(c.rig.sale.bills().isEmpty());
    ASSERT_TRUE(c.rig.toast());
    EXPECT_EQ(c.rig.toast()->type, ToastType::error);
    EXPECT_EQ(c.toast(), *c.rig.sale.creditRefusal);
    // After a refusal the page must accept another save, and the cart must still hold its line, so
    // the cashier can take a payment instead.
    EXPECT_FALSE(c.page->isSaving());
    EXPECT_EQ(c.sale().cartItems.size(), 1);
}

TEST(CheckoutPaymentTest, AnItemScannedWhileTheSaveWaitsIsRefusedAndTheSaveStillEndsInItsPreview) {
    Checkout c;
    c.rig.addToCart("rice", 430);
    // Salt is made known to the rig before the page opens but is not put in the cart; it enters
    // only through the scans below.
    Product salt = c.rig.sale.stored(QStringLiteral("salt"), 10, 20);
    c.open();
    // Holds the save at the point where it needs a bill number, which gives the scans a moment
    // when the sale is surely still saving.
    c.rig.sale.holdBillNumbers();
    // Not the verbs, which wait for the save to end.
    QTest::mouseClick(c.child<PrimaryButton>("checkoutSave")->button(), Qt::LeftButton);
    // The rig's timers move only when advanced, so each poll pushes them on by 100 until the sale
    // reports that it is saving.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        c.rig.timers.advance(100);
        return c.rig.sale.bloc().isSaving();
    })) << "the save did not begin";
    // Twice: the checkout leaves a refusal standing, and the second, in the same words, used to
    // leave the sale as it stood, so no screen heard of it.
    std::uint64_t last = c.rig.toast() ? c.rig.toast()->sequence : 0;
    for (int scan = 1; scan <= 2; ++scan) {
        SCOPED_TRACE(scan);
        c.rig.sale.add(salt);  // as the counter's scanner hands it on
        // Runs the events already waiting and no more; settling here would wait for a save that is
        // being held.
        QCoreApplication::processEvents();
        ASSERT_TRUE(c.rig.toast());
        // The words are the same both times, so only a growing sequence proves that the second
        // refusal was announced anew.
        EXPECT_GT(c.rig.toast()->sequence, last) << "the refusal was not told";
        last = c.rig.toast()->sequence;
        EXPECT_EQ(c.toast(), QStringLiteral("The bill is being saved. Add or change items once it is saved."));
        EXPECT_TRUE(c.page->isSaving()) << "the refusal of a line ended the checkout's save";
    }
    c.rig.sale.releaseBillNumbers();
    c.rig.sale.waitUntilIdle();
    c.rig.settle();
    ASSERT_EQ(c.rig.previews.size(), 1);
    // One item and 430 mean that neither scan of the salt reached the bill.
    EXPECT_EQ(c.rig.previews.front().bill.items.size(), 1);
    EXPECT_EQ(c.rig.previews.front().bill.total, 430);
}

TEST(CheckoutPaymentTest, ATenderOpensInTheModeTheSaleCarries) {
    Checkout mixed;
    mixed.rig.addToCart("rice", 430);
    // The event takes cash, card, UPI and due in that order: 200 cash and 230 UPI make up the 430,
    // so the tenders are this cart's own and open as a split.
    mixed.rig.sale.bloc().add(SetSettlementEvent{200, 0, 230, 0});
    mixed.open();
    mixed.rig.settle();
    EXPECT_TRUE(mixed.child<QWidget>("checkout_split_cash")->isVisible());
    EXPECT_EQ(mixed.child<QLineEdit>("checkout_split_upi")->text(), QStringLiteral("230.00"));

    Checkout nearlyCash;
    nearlyCash.rig.addToCart("rice", 430);
    // One paisa over the total must still open as plain cash and not as a split.
    nearlyCash.rig.sale.bloc().add(SetSettlementEvent{430.01, 0, 0, 0});
    nearlyCash.open();
    nearlyCash.rig.settle();
    EXPECT_TRUE(nearlyCash.child<AppSelectChip>("checkout_pay_cash")->isSelected());
    EXPECT_FALSE(nearlyCash.child<QWidget>("checkout_split_cash")->isVisible());
}

TEST(CheckoutPaymentTest, ACartLeftFromASplitSaleOpensOnItsOwnTotalNotThatBillsTenders) {
    Checkout c;
    c.rig.addToCart("rice", 215, 2);  // 430
    c.open();
    c.click("checkout_split_pay");
    c.type("checkout_split_cash", QStringLiteral("300"));
    c.type("checkout_split_upi", QStringLiteral("130"));
    c.pressSave();
    ASSERT_EQ(c.rig.sale.bills().size(), 1);
    // Destroys the screen while the rig's sale lives on, with tenders of 300 cash and 130 UPI from
    // the saved bill.
    c.page.reset();

    // The old tenders still add up to 430 and the cart now comes to 530, so seeding has to set
    // them aside and start from the new total as cash.
    c.rig.addToCart("dal", 100);  // on top of the saved sale's lines: 530
    c.open();
    c.rig.settle();
    EXPECT_TRUE(c.child<AppSelectChip>("checkout_pay_cash")->isSelected());
    EXPECT_FALSE(c.child<QWidget>("checkout_split_cash")->isVisible());
    EXPECT_EQ(c.child<QLineEdit>("checkoutReceived")->text(), QStringLiteral("530"));
    // Opening the split is the second check: the saved bill's amounts must not come back through
    // the split fields either.
    c.click("checkout_split_pay");
    EXPECT_EQ(c.child<QLineEdit>("checkout_split_cash")->text(), QStringLiteral("530.00"));
    EXPECT_EQ(c.child<QLineEdit>("checkout_split_upi")->text(), QString()) << "the saved bill's UPI is not tendered";
}

TEST(CheckoutCompletionTest, ASavedTakeawayBillOpensItsPreviewAndADineInOneGoesOnTop) {
    Checkout takeaway;
    takeaway.rig.addToCart("tea", 50);
    takeaway.rig.autoPrint = true;
    takeaway.open();
    takeaway.pressSave();
    ASSERT_EQ(takeaway.rig.previews.size(), 1);
    EXPECT_FALSE(takeaway.rig.previews.front().dineIn);
    EXPECT_TRUE(takeaway.rig.previews.front().autoPrint);
    EXPECT_EQ(takeaway.rig.previews.front().bill, takeaway.rig.sale.bills().front());
    EXPECT_EQ(takeaway.rig.reloads, 1);

    // A table session on the sale is what makes this bill a dine-in one; the takeaway above has
    // none.
    Checkout table;
    table.rig.sale.tables.session = SaleTableDetails{.tableId = "t4", .tableLabel = "Table 4", .sessionId = "s1"};
    table.rig.addToCart("thali", 200);
    table.open();
    table.pressSave();
    ASSERT_EQ(table.rig.previews.size(), 1);
    EXPECT_TRUE(table.rig.previews.front().dineIn);
    // The page is still there under the preview, so it must have left its saving state.
    EXPECT_FALSE(table.page->isSaving()) << "the dine-in screen stays under its preview";
}

TEST(CheckoutCompletionTest, TwoQuickSavesMakeOneBill) {
    Checkout c;
    c.rig.addToCart("tea", 50);
    c.open();
    // Raw clicks without settling between them, so the second click and F12 arrive before the
    // first save has had time to end.
    QTest::mouseClick(c.child<PrimaryButton>("checkoutSave")->button(), Qt::LeftButton);
    QTest::mouseClick(c.child<PrimaryButton>("checkoutSave")->button(), Qt::LeftButton);
    c.press(12);
    c.rig.settle();
    EXPECT_EQ(c.rig.sale.bills().size(), 1);
}

// The customer's sheet covered the whole screen but for the save showing beside it: a click there
// only closed the sheet, and the cashier had to save again.
TEST(CheckoutCompletionTest, OneClickOnTheSaveBesideAnOpenSheetSavesTheBill) {
    Checkout c;
    c.rig.addToCart("tea", 50);
    c.open();
    c.click("checkoutCustomerTile");
    ASSERT_TRUE(c.sheetOpen());
    c.type("checkoutCustomerName", QStringLiteral("Ravi"));
    // Where the cashier clicks: the save's end that the sheet leaves in view, given to whatever
    // the screen shows there, as the window system would.
    QWidget* save = c.child<PrimaryButton>("checkoutSave")->button();
    // A point 12 pixels in from the button's left edge, at half its height, in the page's
    // coordinates.
    const QPoint at = save->mapTo(c.page.get(), QPoint(12, save->height() / 2));
    // childAt gives the widget on top at that point. If the sheet covered the button, the click
    // would go to the sheet, and the failure message below names what took it.
    QWidget* under = c.page->childAt(at);
    ASSERT_NE(under, nullptr);
    test::clickInEventLoop(under, under->mapFrom(c.page.get(), at));
    c.rig.settle();
    ASSERT_EQ(c.rig.sale.bills().size(), 1) << "the click reached " << under->metaObject()->className();
    // The name was typed in the sheet just before the click, so this also shows that saving from
    // beside the sheet loses nothing entered in it.
    EXPECT_EQ(c.rig.sale.bills().front().customerName, QStringLiteral("Ravi"));
    EXPECT_EQ(c.rig.previews.size(), 1);
}

TEST(CheckoutCompletionTest, LeavingKeepsTheCartUntilTheBillIsSaved) {
    Checkout c;
    c.rig.addToCart("tea", 50);
    c.open();
    QTest::keyClick(c.page.get(), Qt::Key_Escape);
    c.rig.settle();
    // Escape leaves the screen once and takes nothing from the sale.
    EXPECT_EQ(c.rig.pops, 1);
    EXPECT_EQ(c.sale().cartItems.size(), 1);

    // A takeaway bill's preview replaces the screen; a table's leaves it under the preview.
    Checkout saved;
    saved.rig.sale.tables.session = SaleTableDetails{.tableId = "t4", .sessionId = "s1"};
    saved.rig.addToCart("thali", 200);
    saved.open();
    saved.pressSave();
    // Leaving after the save goes back to the tables and empties the cart, unlike the Escape
    // above, where no bill had been made.
    saved.page->leaveCheckout();
    saved.rig.settle();
    EXPECT_EQ(saved.rig.tableReturns, 1);
    EXPECT_TRUE(saved.sale().cartItems.isEmpty());
}

TEST(CheckoutCompletionTest, AWaiterAtATableIsTurnedAwayWhenWaitersMayNotBill) {
    Checkout c;
    c.rig.tableSession = true;
    c.rig.waiterMayNotBill = true;
    c.rig.addToCart("thali", 200);
    // Opening is enough: no button is pressed, and the page is expected to say why and close by
    // itself, leaving the table's cart as it was.
    c.open();
    c.rig.settle();
    EXPECT_EQ(c.toast(), QStringLiteral("Billing is turned off for waiters"));
    EXPECT_EQ(c.rig.pops, 1);
    EXPECT_EQ(c.sale().cartItems.size(), 1);
}

TEST(CheckoutKeysTest, TenderKeysChooseAndAreIgnoredUnderADialog) {
    Checkout c;
    c.rig.addToCart("rice", 430);
    c.open();
    // F6 chooses the card and puts the whole 430 on it, as a click on its chip would.
    c.press(6);  // card
    EXPECT_TRUE(c.child<AppSelectChip>("checkout_pay_card")->isSelected());
    EXPECT_EQ(c.sale().cardAmount, 430);
    c.press(8);  // pay later
    EXPECT_EQ(c.sale().dueAmount, 430);
    EXPECT_TRUE(c.sheetOpen()) << "a due asks for the customer";
    // F2 would move the 430 to cash if the page took it; the due staying at 430 shows that the
    // open sheet holds the key back.
    c.press(2);  // cash, under the sheet
    EXPECT_EQ(c.sale().dueAmount, 430) << "keys go to what covers the screen";
    // The chip shows its words followed by the key that chooses it, so the cashier can learn the
    // keys from the screen.
    EXPECT_EQ(c.child<AppSelectChip>("checkout_pay_cash")->text(), QStringLiteral("Cash received  F2"));
}

TEST(CheckoutItemsTest, APriceForThisBillAndBackToTheSavedPrice) {
    Checkout c;
    c.rig.addToCart("tea", 50);
    c.open();
    c.click("cartLinePrice");
    QLineEdit* price = c.child<QLineEdit>("billPriceField");
    price->selectAll();
    // A number parser would take this as a valid double, so the price field has to refuse the
    // exponent itself. The dialog stays open with its error, which is why the same field is used
    // again below.
    QTest::keyClicks(price, QStringLiteral("1e308"));
    QTest::mouseClick(c.child<QPushButton>("billPriceSave"), Qt::LeftButton);
    EXPECT_TRUE(c.child<QLabel>("billPriceError")->isVisible()) << "no exponent is a price";
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("1,045.50"));
    QTest::mouseClick(c.child<QPushButton>("billPriceSave"), Qt::LeftButton);
    c.rig.settle();
    // The comma typed for thousands is accepted, and the price applies to this bill only: the line
    // still names the saved ₹50.
    EXPECT_EQ(c.sale().cartItems.front().priceOverride, 1045.5);
    EXPECT_TRUE(c.child<QLabel>("cartLineSubtitle")->text().contains(QStringLiteral("saved ₹50")));

    c.click("cartLinePrice");
    c.child<QLineEdit>("billPriceField")->setText(QStringLiteral("50.00"));
    c.click("billPriceSave");
    // Typing the saved price back removes the override altogether instead of keeping one of 50, so
    // the line is again an ordinary one.
    EXPECT_EQ(c.sale().cartItems.front().priceOverride, std::nullopt);
}

TEST(CheckoutItemsTest, RemovingTheLastLineEmptiesTheCart) {
    Checkout c;
    c.rig.addToCart("tea", 50);
    c.open();
    c.click("cartLineDelete");
    // The line goes only after the question is answered with yes.
    c.answer("removeLineQuestion", "removeLineQuestionYes");
    EXPECT_TRUE(c.sale().cartItems.isEmpty());
    // With the last line gone, the save is disabled just as it is for a cart that was empty on
    // opening.
    EXPECT_FALSE(c.child<PrimaryButton>("checkoutSave")->button()->isEnabled());
}

TEST(CheckoutItemsTest, ACustomItemStaysOnTheBillAndIsKeptInTheItemsUnderItsOwnId) {
    Checkout c;
    c.open();
    c.click("checkoutCustomItem");
    c.child<QLineEdit>("customItemName")->setText(QStringLiteral("Alteration"));
    c.child<QLineEdit>("customItemPrice")->setText(QStringLiteral("1,250"));
    c.child<QLineEdit>("customItemQty")->setText(QStringLiteral("2"));
    QTest::mouseClick(c.child<PrimaryButton>("customItemAdd")->button(), Qt::LeftButton);
    c.rig.settle();
    c.answer("saveCustomItemQuestion", "saveCustomItemQuestionYes");
    ASSERT_EQ(c.sale().cartItems.size(), 1);
    const CartItem& line = c.sale().cartItems.front();
    // The line on the bill keeps its "custom-" id, while the product kept in the items gets a
    // different one, so the sale under way is not altered by the saving.
    EXPECT_TRUE(line.product.id.startsWith(QStringLiteral("custom-")));
    EXPECT_EQ(line.product.price, 1250);
    EXPECT_EQ(line.quantity, 2);
    ASSERT_EQ(c.rig.savedToItems.size(), 1);
    EXPECT_FALSE(c.rig.savedToItems.front().id.startsWith(QStringLiteral("custom-")));
    EXPECT_EQ(c.rig.savedToItems.front().stock, 0);
    EXPECT_EQ(c.toast(), QStringLiteral("Saved to items"));
}

TEST(CheckoutCustomerTest, AKnownMobileFillsTheEmptyFieldsAndShowsTheDue) {
    Checkout c;
    c.rig.customers.customers = {{.id = "c1", .name = "Asha Rao", .mobile = "9876543210", .address = "Kothrud"}};
    c.rig.customers.dues.insert(QStringLiteral("9876543210"), 120.5);
    c.rig.addToCart("tea", 50);
    c.open();
    // The number is typed with a leading zero and the customer is stored without it, so it must be
    // normalized before it can match.
    c.type("checkoutCustomerMobile", QStringLiteral("09876543210"));
    // The lookup waits for a pause in typing, so the rig has to settle for that long before the
    // fields can fill.
    c.rig.settle(CheckoutPage::kCustomerDebounceMs);
    EXPECT_EQ(c.child<QLineEdit>("checkoutCustomerName")->text(), QStringLiteral("Asha Rao"));
    EXPECT_EQ(c.child<QLineEdit>("checkoutCustomerAddress")->text(), QStringLiteral("Kothrud"));
    // The label gives the due to the paisa, while the tile below rounds it to whole rupees: 120.50
    // reads as ₹121 there.
    EXPECT_EQ(c.child<QLabel>("checkoutCustomerDue")->text(), QStringLiteral("Asha Rao · Already due ₹120.50"));
    EXPECT_EQ(c.child<CheckoutOptionTile>("checkoutCustomerTile")->detail(),
              QStringLiteral("Asha Rao · 9876543210 · Already due ₹121"));
    // The name found must reach the sale and not just the field, since the bill is made from the
    // sale.
    EXPECT_EQ(c.sale().customerName, QStringLiteral("Asha Rao"));
}

TEST(CheckoutCustomerTest, ACustomerGstinSetsTheTaxSideAgainstTheShopsState) {
    Checkout c;
    c.rig.switches.gstOnBills = true;
    c.rig.addToCart("tea", 50);
    c.open();
    // The first two digits of a GSTIN are its state code: 29 is Karnataka and 27 is Maharashtra.
    // Typing it in small letters must work as well.
    c.type("checkoutCustomerGstin", QStringLiteral("29aapfu0939f1zr"));
    EXPECT_TRUE(c.sale().isInterstate) << "Karnataka buying from a Maharashtra shop";
    // Going back to a number from the shop's own state must clear the flag again, so it follows
    // the field rather than being set once.
    c.type("checkoutCustomerGstin", QStringLiteral("27AAPFU0939F1ZV"));
    EXPECT_FALSE(c.sale().isInterstate);
}

}  // namespace
}  // namespace morvane
