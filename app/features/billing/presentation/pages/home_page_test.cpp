// The catalogue counter driven as a cashier drives it, over the real sale engine and stores: tiles
// add and take off, scans (a keyboard-wedge scanner in the search field, the camera) add once,
// held bills come back, clearing asks first, a quick print saves and prints, and a wide window
// hands the desktop terminal the page's search and actions.
#include "features/billing/presentation/pages/home_page.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/pages/checkout_page.h"
#include "features/billing/presentation/widgets/counter_bill_strip.h"
#include "features/billing/presentation/widgets/counter_search_field.h"
#include "features/billing/presentation/widgets/counter_catalog_grid.h"
#include "features/billing/presentation/widgets/pos_product_tile.h"
#include "tests/support/counter_screen_rig.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/window_click.h"

namespace morvane {
namespace {

// The bench most tests here stand on. Its constructor stocks two products and builds no page, so a
// test can still change switches, scripts or answers before open(). After that each helper acts
// like the cashier and lets the rig settle, so that results can be read straight away.
struct Counter {
    test::CounterScreenRig rig;
    // Declared after the rig and therefore destroyed before it, while the services the page uses
    // still exist.
    std::unique_ptr<HomePage> page;

    Counter() {
        // Twenty teas at 120 against a single rice at 65. Tea is a favourite and so shows under
        // the filter the page opens with; rice is not, which is why some tests switch to all items
        // first.
        rig.stock(QStringLiteral("tea"), 20, 120, QStringLiteral("चाय पत्ती"), [](Product& p) {
            p.isFavourite = true;
            p.barcode = QStringLiteral("8901063010017");
            p.shortCode = QStringLiteral("T1");
            p.category = QStringLiteral("Tea");
        });
        rig.stock(QStringLiteral("rice"), 1, 65, QStringLiteral("Basmati rice"),
                  [](Product& p) { p.category = QStringLiteral("Grains"); });
    }
    // The default width of 800 gives the narrow counter; the tests of the desktop terminal pass
    // 1440.
    void open(QSize size = {800, 1000}) {
        page = std::make_unique<HomePage>(rig.services());
        page->resize(size);
        page->show();
        rig.settle();
    }
    template <class T = QWidget>
    T* child(const QString& name) {
        T* found = page->findChild<T*>(name);
        // EXPECT and not ASSERT, because the latter can be used only in functions that return
        // void. A missing widget is recorded by name and null is returned.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(const QString& name) {
        QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton);
        rig.settle();
    }
    void tapTile(const QString& productId) {
        // Clicks a fixed point near the tile's top left corner; without a position QTest would
        // click the middle.
        QTest::mouseClick(child(QStringLiteral("e2e_product_") + productId), Qt::LeftButton, {}, QPoint(20, 20));
        rig.settle();
    }
    void tileButton(const QString& productId, const char* button) {
        QWidget* tile = child(QStringLiteral("e2e_product_") + productId);
        // Searched under the one tile, because the button's name alone does not say which product
        // it belongs to.
        QTest::mouseClick(tile->findChild<QAbstractButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        rig.settle();
    }
    // Keys into the search field `gapMs` of fake time apart, then Enter.
    void typeIntoSearch(const QString& text, int gapMs) {
        QLineEdit* search = child<QLineEdit>(QStringLiteral("home_search"));
        search->setFocus();
        for (const QChar c : text) {
            // toLatin1 limits this helper to Latin-1 text, which is enough for the codes typed
            // here.
            QTest::keyClick(search, c.toLatin1());
            // Moves the clock after the last character as well, so Enter arrives at the same pace
            // as the keys before it.
            rig.checkout.timers.advance(gapMs);
        }
        QTest::keyClick(search, Qt::Key_Return);
        rig.settle();
    }
    // Sheets and questions are looked up from the window, since they need not be children of the
    // page.
    QWidget* topWindowChild(const QString& name) { return page->window()->findChild<QWidget*>(name); }
    const BillingState& sale() { return rig.checkout.sale.state(); }
    // Counts from the cart as it is at the moment of the call; a product that is not in it counts
    // as 0.
    double qtyOf(const QString& productId) {
        return CartQtyIndex::fromCart(sale().cartItems).qtyOf(productId);
    }
};

TEST(CatalogGridMetricsTest, ColumnsAndTileSizesFollowTheWidthAndTheTileSize) {
    struct Case {
        double width;
        BillTileSize size;
        CounterGridMetrics expected;
    };
    const Case cases[] = {
        {700, BillTileSize::medium, {3, 8, 220, 188}},
        {719, BillTileSize::small, {4, 6, (719 - 24 - 18) / 4.0, 0.52 * ((719 - 24 - 18) / 4.0) + 46}},
        {720, BillTileSize::big, {3, 8, (720 - 24 - 16) / 3.0, 0.66 * ((720 - 24 - 16) / 3.0) + 74}},
        {1000, BillTileSize::small, {8, 6, (1000 - 24 - 42) / 8.0, 0.52 * ((1000 - 24 - 42) / 8.0) + 46}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const CounterGridMetrics m = CounterCatalogGrid::metricsFor(c.width, c.size);
        EXPECT_EQ(m.columns, c.expected.columns);
        EXPECT_DOUBLE_EQ(m.spacing, c.expected.spacing);
        EXPECT_DOUBLE_EQ(m.tileWidth, c.expected.tileWidth);
        EXPECT_DOUBLE_EQ(m.tileHeight, c.expected.tileHeight);
    }
}

// The counter opened by the first half of a double click (a "New bill" tapped twice) lies under
// the pointer for the second half: that half is no tap on the tile it lands on. A double click
// on a tile itself is two taps, as two quick taps are.
TEST(HomePageTest, TheSecondHalfOfADoubleClickAddsNothingAndADoubleClickOnATileAddsTwo) {
    Counter c;
    c.open();
    QWidget* tile = c.child(QStringLiteral("e2e_product_tea"));
    const QPointF at(20, 20);
    // A double-click event with no press before it is what the tile receives when the first press
    // landed on another widget.
    QMouseEvent secondPress(QEvent::MouseButtonDblClick, at, tile->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, tile->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Sent straight to the tile, so nothing before it can supply the missing first press. The
    // second part of the test goes through the window and gives the tile both halves.
    QApplication::sendEvent(tile, &secondPress);
    QApplication::sendEvent(tile, &release);
    c.rig.settle();
    EXPECT_TRUE(c.sale().cartItems.isEmpty());

    test::doubleClickThroughWindow(tile, QPoint(20, 20));
    c.rig.settle();
    EXPECT_EQ(c.qtyOf(QStringLiteral("tea")), 2);
}

TEST(HomePageTest, ATileTapAddsTheItemAndTheStripShowsItsLine) {
    Counter c;
    c.open();
    EXPECT_EQ(c.page->filter(), QStringLiteral("fav"));
    c.tapTile(QStringLiteral("tea"));
    EXPECT_EQ(c.qtyOf(QStringLiteral("tea")), 1);
    auto* strip = c.child<CounterBillStrip>(QStringLiteral("counterBillStrip"));
    EXPECT_TRUE(strip->isVisible());
    ASSERT_EQ(strip->lines().size(), 1);
    EXPECT_EQ(strip->lines().front().product.id, QStringLiteral("tea"));

    c.tileButton(QStringLiteral("tea"), "tilePlus");
    EXPECT_EQ(c.qtyOf(QStringLiteral("tea")), 2);
    // Two at 120, written with the two decimals that refreshTitle asks for.
    EXPECT_EQ(c.child<QLabel>(QStringLiteral("counterSubtitle"))->text(), QStringLiteral("2 · ₹240.00"));
    // Two presses, 2 to 1 and 1 to 0. A line at 0 must leave the cart and not stay with no
    // quantity, and the empty cart then hides the strip.
    c.tileButton(QStringLiteral("tea"), "tileMinus");
    c.tileButton(QStringLiteral("tea"), "tileMinus");
    EXPECT_TRUE(c.sale().cartItems.isEmpty()) << "the last step takes the line off";
    EXPECT_FALSE(strip->isVisible());
}

TEST(HomePageTest, TheMenuPhotoBannerInvitesOnlyWhileTheBillIsEmptyAndAnEmptyCatalogueGetsTheCard) {
    Counter c;
    c.open();
    QWidget* banner = c.child(QStringLiteral("menuPhotoBanner"));
    EXPECT_TRUE(banner->isVisible());
    c.tapTile(QStringLiteral("tea"));
    EXPECT_FALSE(banner->isVisible());

    // A rig of its own, because Counter's constructor would already have put tea and rice into the
    // catalogue.
    test::CounterScreenRig empty;
    HomePage page(empty.services());
    page.resize(800, 1000);
    page.show();
    empty.settle();
    // The bill is empty here too, yet the banner stays away: with no products at all the card
    // takes its place.
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("menuPhotoBanner"))->isVisible());
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("menuPhotoCard"))->isVisible());
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("homeAddCustomItem"))->isVisible());
}

// Covers two separate barriers. Salt with 0 in stock is stopped by its own tile and never reaches
// the cart. Rice has 1, so its tile lets the first tap through and the engine refuses the second.
TEST(HomePageTest, AnOutOfStockItemIsRefusedOnTheTileAndTheEnginesStockRefusalShowsAsAStockMessage) {
    Counter c;
    // Set before open(), so that the page is built with the stricter rules already in force.
    c.rig.switches.stock = {.tracksStock = true, .allowOversell = false};
    c.rig.stock(QStringLiteral("salt"), 0, 20, QStringLiteral("Salt"));
    c.open();
    c.click(QStringLiteral("billing_filter_all"));
    EXPECT_TRUE(c.child<PosProductTile>(QStringLiteral("e2e_product_salt"))->isBlocked());
    c.tapTile(QStringLiteral("salt"));
    EXPECT_TRUE(c.sale().cartItems.isEmpty());

    c.tapTile(QStringLiteral("rice"));  // one left
    c.tileButton(QStringLiteral("rice"), "tilePlus");
    EXPECT_EQ(c.qtyOf(QStringLiteral("rice")), 1);
    const std::optional<ToastData> shown = test::CheckoutScreenRig::toast();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->message.contains(QStringLiteral("left for"))) << shown->message.toStdString();
    EXPECT_EQ(shown->title, QStringLiteral("Low stock"));
    // onSaleState shows the error and then adds the event that clears it. Without that step an
    // identical refusal later on would pass unnoticed.
    EXPECT_FALSE(c.sale().error) << "the page clears the engine's feedback once shown";
}

// The same 13 digits and Enter are sent twice, 8 ms and 250 ms apart. At the fast pace they become
// a line and both field and query end up empty; at the slow pace they stay as a search and nothing
// is added.
TEST(HomePageTest, ACodeTypedByAWedgeScannerIsAddedWhileAPersonsTypingStaysASearch) {
    struct Case {
        const char* name;
        int gapMs;
        double teaInCart;
        QString fieldAfter;
        QString query;
    };
    const Case cases[] = {
        {"the scanner", 8, 1, QString(), QString()},
        {"a person", 250, 0, QStringLiteral("8901063010017"), QStringLiteral("8901063010017")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new counter for each row, so that the tea added by the scanner row cannot count in the
        // other.
        Counter c;
        c.open();
        c.typeIntoSearch(QStringLiteral("8901063010017"), row.gapMs);
        EXPECT_EQ(c.qtyOf(QStringLiteral("tea")), row.teaInCart);
        EXPECT_EQ(c.child<QLineEdit>(QStringLiteral("home_search"))->text(), row.fieldAfter);
        EXPECT_EQ(c.page->query(), row.query);
    }
}

TEST(HomePageTest, ASearchAppliesOnceTheTypingPausesAndShowsRankedMatches) {
    Counter c;
    c.open();
    QLineEdit* search = c.child<QLineEdit>(QStringLiteral("home_search"));
    QTest::keyClicks(search, QStringLiteral("Bas"));
    // 100 ms after "Bas" the search has not been applied yet, and the keys that follow still
    // belong to the same typing.
    c.rig.checkout.timers.advance(100);
    EXPECT_EQ(c.page->query(), QString()) << "still typing";
    QTest::keyClicks(search, QStringLiteral("mati "));
    c.rig.settle(180);
    // The text typed was "Basmati " with a capital and a trailing space: the query is kept trimmed
    // and in lower case.
    EXPECT_EQ(c.page->query(), QStringLiteral("basmati"));
    ASSERT_EQ(c.page->shownItems().size(), 1);
    EXPECT_EQ(c.page->shownItems().front().id, QStringLiteral("rice"));
    EXPECT_FALSE(c.child(QStringLiteral("homeFilterBar"))->isVisible()) << "the filters step aside while searching";
}

TEST(HomePageTest, TappingTheSelectedCategoryGoesBackToFavourites) {
    Counter c;
    c.open();
    c.click(QStringLiteral("billing_filter_category_Grains"));
    EXPECT_EQ(c.page->filter(), QStringLiteral("Grains"));
    ASSERT_EQ(c.page->shownItems().size(), 1);
    // The second click on the same chip undoes the first. The filter falls back to the favourites,
    // where the page began, and not to all items.
    c.click(QStringLiteral("billing_filter_category_Grains"));
    EXPECT_EQ(c.page->filter(), QStringLiteral("fav"));
}

TEST(HomePageTest, HoldParksTheBillAndResumeBringsItBack) {
    Counter c;
    c.open();
    c.tapTile(QStringLiteral("tea"));
    c.tileButton(QStringLiteral("tea"), "tilePlus");
    // Fetched once and read again after each click: it is one button whose label changes, not two
    // that take turns.
    auto* hold = c.child<QPushButton>(QStringLiteral("homeHold"));
    c.click(QStringLiteral("homeHold"));
    EXPECT_TRUE(c.sale().cartItems.isEmpty());
    // Checks just the end of the message, because it begins with the label that the ticket was
    // given.
    EXPECT_TRUE(c.rig.toast().endsWith(QStringLiteral(" saved — start a new order"))) << c.rig.toast().toStdString();
    EXPECT_EQ(hold->text(), QStringLiteral("Resume"));

    // The cart is empty now, so the same button takes the resume path. With a single ticket held
    // there is no sheet to answer.
    c.click(QStringLiteral("homeHold"));
    EXPECT_EQ(c.qtyOf(QStringLiteral("tea")), 2);
    // Resuming takes the ticket out of the store, so the same bill cannot be brought back a second
    // time.
    EXPECT_TRUE(c.rig.held.loadAll().isEmpty());
    EXPECT_EQ(hold->text(), QStringLiteral("Hold"));
}

TEST(HomePageTest, WithTwoHeldBillsResumeAsksWhichOneNewestFirst) {
    Counter c;
    c.open();
    c.click(QStringLiteral("billing_filter_all"));
    // Tea is held first and rice second, so rice is at the back of the stored list and should be
    // at the top of the sheet.
    for (const char* id : {"tea", "rice"}) {
        c.tapTile(QString::fromLatin1(id));
        c.click(QStringLiteral("homeHold"));
    }
    const QList<HeldTicket> held = c.rig.held.loadAll();
    ASSERT_EQ(held.size(), 2);
    c.click(QStringLiteral("homeHold"));
    QWidget* sheet = c.topWindowChild(QStringLiteral("resumeHeldSheet"));
    ASSERT_NE(sheet, nullptr);
    // Each option's name is this prefix followed by the ticket's id, which lets the test check the
    // order by id and not by the visible text.
    const QList<QAbstractButton*> options = sheet->findChildren<QAbstractButton*>(
        QRegularExpression(QStringLiteral("^order_choice_")));
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options.front()->objectName(), QStringLiteral("order_choice_") + held.back().id);
    QTest::mouseClick(options.back(), Qt::LeftButton);  // the older one: the tea
    c.rig.settle();
    EXPECT_EQ(c.qtyOf(QStringLiteral("tea")), 1);
    // The rice ticket stays in the store: choosing one bill must not drop the other.
    EXPECT_EQ(c.rig.held.loadAll().size(), 1);
}

TEST(HomePageTest, ClearAsksFirstAndOnlyAYesEmptiesTheBill) {
    Counter c;
    c.open();
    c.tapTile(QStringLiteral("tea"));
    // The order of the two rounds matters. Cancelling leaves the tea in the cart, and the second
    // round needs it there to have something to clear.
    for (const auto& [button, emptied] : {std::pair{"cancelActionButton", false}, {"confirmDestructiveButton", true}}) {
        SCOPED_TRACE(button);
        c.click(QStringLiteral("homeClear"));
        QWidget* answer = c.topWindowChild(QString::fromLatin1(button));
        ASSERT_NE(answer, nullptr);
        // From inside the event loop, as a person's click comes: the answered page goes on its next turn.
        test::clickInEventLoop(answer);
        c.rig.settle();
        EXPECT_EQ(c.sale().cartItems.isEmpty(), emptied);
    }
}

// Follows one click through all its effects: a single saved bill of 120 for the one tea, paid in
// cash, one printed receipt, one hand-over of that same bill, and an empty cart for the next
// customer.
TEST(HomePageTest, QuickPrintSavesACashBillPrintsItAndHandsItToWhatsApp) {
    Counter c;
    c.open();
    c.tapTile(QStringLiteral("tea"));
    c.click(QStringLiteral("home_quick_print"));
    ASSERT_EQ(c.rig.checkout.sale.bills().size(), 1);
    const Bill bill = c.rig.checkout.sale.bills().front();
    EXPECT_EQ(bill.total, 120);
    EXPECT_EQ(bill.paymentMethod, PaymentMethod::cash);
    ASSERT_EQ(c.rig.checkout.sale.printer.receipts.size(), 1);
    EXPECT_EQ(c.rig.checkout.sale.printer.receipts.front().shop.name, QStringLiteral("Sharma Kirana"));
    EXPECT_EQ(c.rig.toast(), QStringLiteral("Printed"));
    ASSERT_EQ(c.rig.whatsAppSends.size(), 1);
    EXPECT_EQ(c.rig.whatsAppSends.front().id, bill.id);
    EXPECT_TRUE(c.sale().cartItems.isEmpty());
    // The flag must not outlast its handling, or the finished sale would still stand in the state
    // when the next one begins.
    EXPECT_FALSE(c.sale().billCompleted) << "the feedback is cleared once acted on";
}

TEST(HomePageTest, AQuickPrintStoppedAtTheLastUnitQuestionSavesNothing) {
    Counter c;
    // Answers the question with a no. There are 20 teas, but quickPrint asks through its service
    // for any cart and leaves it to that service whether a unit is the last.
    c.rig.lastUnitAnswer = false;
    c.open();
    c.tapTile(QStringLiteral("tea"));
    c.click(QStringLiteral("home_quick_print"));
    EXPECT_EQ(c.rig.lastUnitQuestions, 1);
    EXPECT_TRUE(c.rig.checkout.sale.bills().isEmpty());
    EXPECT_EQ(c.qtyOf(QStringLiteral("tea")), 1);
}

TEST(HomePageTest, ACounterHiddenUnderTheCheckoutLeavesTheCheckoutTheErrorOfItsOwnSave) {
    // The counter stands under the checkout the cashier opened from it; it took the error of the
    // checkout's refused save for its own and cleared it, and the checkout said "Saving…" for good.
    Counter c;
    c.open();
    c.tapTile(QStringLiteral("tea"));
    // Hiding the page puts it in the position it has under the checkout: it still receives the
    // sale's states, but isVisible() is false.
    c.page->hide();
    const std::unique_ptr<CheckoutPage> checkout = c.rig.checkout.open();
    c.rig.settle();
    const QString refusal = QStringLiteral("Credit limit exceeded");
    c.rig.checkout.sale.creditRefusal = refusal;
    checkout->complete(*checkout->loadedShop());
    c.rig.settle();
    EXPECT_FALSE(checkout->isSaving());
    EXPECT_EQ(c.rig.toast(), refusal);
    // The error must still be in the state after both pages have seen it. Had the counter answered
    // it, ClearBillingFeedbackEvent would have emptied it.
    EXPECT_EQ(c.rig.checkout.sale.state().error, refusal) << "the hidden counter took it away";
    EXPECT_TRUE(c.rig.checkout.sale.bills().isEmpty());
}

// The first sighting is accepted at 0. At 1900 ms the gap is 1900 / 1000 = 1 whole second, less
// than 2, so the code is skipped and its time is not renewed. At 2000 ms the gap is 2 and the code
// counts again, measured from the first sighting.
TEST(HomePageTest, ACameraScanAddsOnceAndTheSameCodeCountsAgainOnlyAfterTwoSeconds) {
    Counter c;
    c.open();
    c.click(QStringLiteral("homeScan"));
    ASSERT_TRUE(c.page->isScanning());
    EXPECT_EQ(c.rig.cameras.record->detection, BarcodeDetection::normal);
    EXPECT_EQ(c.rig.cameras.record->starts, 1);
    const QString code = QStringLiteral("8901063010017");
    c.rig.cameras.see(code);
    c.rig.settle(0);
    EXPECT_EQ(c.qtyOf(QStringLiteral("tea")), 1);
    c.rig.checkout.timers.advance(1900);
    c.rig.cameras.see(code);
    c.rig.settle(0);
    EXPECT_EQ(c.qtyOf(QStringLiteral("tea")), 1) << "1.9 s after is the same scan";
    c.rig.checkout.timers.advance(100);
    // The entry without text comes first, which shows that it is passed over and does not end the
    // search through the report.
    c.rig.cameras.see({{std::nullopt}, {code}});
    c.rig.settle(0);
    EXPECT_EQ(c.qtyOf(QStringLiteral("tea")), 2) << "2.0 s after counts again; a code without text is skipped";
    // Two buzzes for three reports: the one that was skipped at 1.9 s makes none.
    EXPECT_EQ(c.rig.vibrator.buzzes, (QList<int>{40, 40}));

    c.rig.cameras.see(QStringLiteral("000"));
    c.rig.settle(0);
    // The code is in no product, so it goes to the engine as a ScanBarcodeEvent, and the message
    // is the engine's refusal shown by onSaleState.
    EXPECT_EQ(c.rig.toast().toStdString(), "Product not found: 000");
    EXPECT_TRUE(c.child<CounterBillStrip>(QStringLiteral("counterBillStrip"))->isVisible());
}

// Switching the torch on is the first toggle, and leaving for the checkout adds the second before
// the one stop.
TEST(HomePageTest, TheCameraStopsForTheCheckoutAndStartsAgainOnReturn) {
    Counter c;
    c.open();
    c.tapTile(QStringLiteral("tea"));
    c.click(QStringLiteral("homeScan"));
    c.click(QStringLiteral("homeTorch"));
    c.click(QStringLiteral("home_checkout"));
    EXPECT_FALSE(c.page->isScanning());
    EXPECT_EQ(c.rig.cameras.record->stops, 1);
    EXPECT_EQ(c.rig.cameras.record->torchToggles, 2) << "the torch goes off with the camera";
    ASSERT_EQ(c.rig.visited, QStringList{QStringLiteral("push /billing/checkout")});
    // Runs the callback that checkout() passed to the navigation, as happens when the cashier
    // comes back.
    c.rig.closers.takeLast()();
    c.rig.settle();
    EXPECT_TRUE(c.page->isScanning());
    // The second start is seen on the same record as the first, since the page keeps its camera.
    // The torch stays off, because startScanning does not touch it.
    EXPECT_EQ(c.rig.cameras.record->starts, 2);
}

TEST(HomePageTest, ACameraThatWillNotStartTurnsScanningOffAndSaysSo) {
    Counter c;
    // Must be set before the click that scans: that click creates the camera and starts it at
    // once.
    c.rig.cameras.script->startSucceeds = false;
    c.open();
    c.click(QStringLiteral("homeScan"));
    EXPECT_FALSE(c.page->isScanning());
    EXPECT_EQ(c.rig.toast(), QStringLiteral("Could not start the camera"));
    // The catalogue is hidden before the camera is started, so this shows that the failed start
    // brought it back.
    EXPECT_TRUE(c.child(QStringLiteral("homeCatalogBody"))->isVisible());
}

// The wide counter's tile told "added" over the sale's own refusal, so a tap past the stock, or one
// while the bill was being saved, read as a line that was never in the cart.
TEST(HomePageTest, AWideCountersTileTapThatTheSaleRefusesSaysWhyAndNotAdded) {
    Counter c;
    c.rig.switches.stock = {.tracksStock = true, .allowOversell = false};
    c.open({1440, 900});
    ASSERT_TRUE(c.rig.terminalInputs);
    const Product rice = c.rig.checkout.sale.stock().product(QStringLiteral("rice"));
    // Calls the function the page gave to the terminal, as a tap on one of its tiles would. This
    // first call uses up the only rice in stock.
    c.rig.terminalInputs->onAddProduct(rice);  // the one left
    c.rig.settle();
    EXPECT_EQ(c.rig.toast().toStdString(), "Basmati rice added to cart");
    c.rig.terminalInputs->onAddProduct(rice);
    c.rig.settle();
    EXPECT_EQ(c.qtyOf(QStringLiteral("rice")), 1);
    // The toast read last must be the refusal; an "added" shown after it would take its place.
    EXPECT_EQ(c.rig.toast().toStdString(), "Only 1.0 left for Basmati rice (already 1.0 in cart)");
}

TEST(HomePageTest, AWideWindowHandsTheTerminalThePagesSearchAndActions) {
    Counter c;
    c.open({1440, 900});
    ASSERT_TRUE(c.page->showsDesktopTerminal());
    ASSERT_TRUE(c.rig.terminalInputs);
    DesktopPosTerminalInputs& inputs = *c.rig.terminalInputs;
    // The terminal is given the page's own search field and not a second one, so text set through
    // either side is the same text.
    EXPECT_EQ(static_cast<QLineEdit*>(inputs.searchField), c.page->findChild<QLineEdit*>(QStringLiteral("home_search")));
    ASSERT_NE(inputs.catalogIndex, nullptr);
    EXPECT_FALSE(inputs.onAlteration) << "only a clothing shop has alterations";

    // The number before the star is the quantity and the rest is the code. Tea's short code is
    // stored as "T1", so the match ignores case.
    inputs.searchField->setText(QStringLiteral("3*t1"));
    inputs.onSearchSubmitted(inputs.searchField->text());
    c.rig.settle();
    EXPECT_EQ(c.qtyOf(QStringLiteral("tea")), 3);
    EXPECT_EQ(inputs.searchField->text(), QString());

    inputs.searchField->setText(QStringLiteral("  "));
    inputs.onSearchSubmitted(QStringLiteral("  "));
    c.rig.settle();
    EXPECT_EQ(inputs.searchField->text(), QStringLiteral("  ")) << "an empty code leaves the field as it is";

    // A code that matches nothing ends in the same message as an unknown camera scan.
    inputs.onSearchSubmitted(QStringLiteral("nothing-like-it"));
    c.rig.settle();
    EXPECT_EQ(c.rig.toast().toStdString(), "Product not found: nothing-like-it");

    c.page->resize(959, 900);
    c.rig.settle();
    EXPECT_FALSE(c.page->showsDesktopTerminal());
    // Once the window is too narrow for the terminal, the field must belong to the page's window
    // again, or the narrow counter would have no search.
    EXPECT_EQ(inputs.searchField->window(), c.page.get()) << "the field comes back to the narrow face";
}

}  // namespace
}  // namespace morvane
