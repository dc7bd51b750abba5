// The desktop terminal against the real sale engine over a test database: tiles add lines that
// the bill pane shows with their totals, the buttons follow the sale, the function keys act only
// while the terminal is topmost, and the catalogue's filters and tiles follow the shop's stock.
#include "features/billing/presentation/widgets/desktop_pos_terminal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <utility>

#include <gtest/gtest.h>

#include "core/billing/pos_shortcut_keys.h"
#include "core/widgets/ai_snap_hint_prefs.h"
#include "core/window/desktop_fullscreen.h"
#include "features/billing/presentation/widgets/bill_pane.h"
#include "features/billing/presentation/widgets/catalog_grid.h"
#include "features/billing/presentation/widgets/catalog_pane.h"
#include "features/billing/presentation/widgets/catalog_product_tile.h"
#include "features/billing/presentation/widgets/shortcut_bar.h"
#include "features/product/data/product_repository_impl.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/restaurant/domain/menu_catalog_index.h"
#include "tests/support/desktop_terminal_rig.h"

namespace morvane {
namespace {

using Terminal = test::DesktopTerminalRig;

// Follows one sale from the tiles to the bill: the same state has to show in the row, the totals,
// the charge button and the tile's pill.
TEST(DesktopPosTerminalTest, ATappedTileIsALineOnTheBillWithItsTotals) {
    Terminal t;
    t.stock(QStringLiteral("tea"), 10, 120, QStringLiteral("चाय पत्ती 250g"));
    t.stock(QStringLiteral("rice"), 10, 62.5);
    t.open();
    EXPECT_EQ(t.text("terminalBillEmpty"), QStringLiteral("Scan or tap items to start this bill."));
    t.tap(QStringLiteral("tea"));
    // The second tap raises the first line's quantity instead of adding a line, so three taps
    // leave two lines.
    t.tap(QStringLiteral("tea"));
    t.tap(QStringLiteral("rice"));
    ASSERT_EQ(t.sale.state().cartItems.size(), 2);
    // Rows are named by line id, not by product id, so the id has to be read from the sale first.
    const QString teaLine = t.sale.state().cartItems.front().lineId;
    auto* row = t.child(QStringLiteral("terminalCartRow_") + teaLine);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("terminalCartRowPrice"))->text(),
              QStringLiteral("₹120.00 × 2  =  ₹240.00"));
    // 2 × 120 + 62.50 = 302.50; without tax the total is the same.
    EXPECT_EQ(t.text("terminalSubtotal"), QStringLiteral("₹302.50"));
    EXPECT_EQ(t.text("terminalTotal"), QStringLiteral("₹302.50"));
    // The count adds up quantities, not lines: 2 teas and 1 rice make 3.
    EXPECT_EQ(t.text("terminalBillCount"), QStringLiteral("3 items"));
    EXPECT_EQ(t.text("terminalCharge"), QStringLiteral("Charge  ₹302.50  F12"));
    EXPECT_EQ(t.tile(QStringLiteral("tea"))->qtyPill(), QStringLiteral("2x"));
    EXPECT_EQ(t.child(QStringLiteral("terminalGst")), nullptr) << "no GST, no row";
    // Taking off the tea line removes both teas at once and leaves a single rice, the case for the
    // singular word.
    t.sale.bloc().add(RemoveProductFromCartEvent{teaLine});
    QCoreApplication::processEvents();
    EXPECT_EQ(t.text("terminalBillCount"), QStringLiteral("1 item")) << "it said 1 items";
}

// Each case prepares the sale before the terminal opens, so this checks how a terminal draws a
// sale that has already begun, not how it follows later changes.
TEST(DesktopPosTerminalTest, TheButtonsFollowTheSale) {
    struct Case {
        const char* name;
        bool items;
        bool held;
        bool editing;
        QString charge;
        bool chargeOn, clearOn, holdOn, printOn;
        QString hold;
    };
    // The hold button turns into "Resume" only when the cart is empty and something is parked;
    // with an item in the cart it holds, even though parked carts exist. While a saved bill is
    // edited the cart has an item, yet hold and print are off and the charge button saves.
    const Case cases[] = {
        {"empty, nothing parked", false, false, false, QStringLiteral("Charge  ₹0.00  F12"), false, false, false, false,
         QStringLiteral("Hold  F4")},
        {"empty with parked carts", false, true, false, QStringLiteral("Charge  ₹0.00  F12"), false, false, true, false,
         QStringLiteral("Resume  F4")},
        {"an item", true, true, false, QStringLiteral("Charge  ₹50.00  F12"), true, true, true, true,
         QStringLiteral("Hold  F4")},
        {"a saved bill edited", true, true, true, QStringLiteral("Save"), true, true, false, false,
         QStringLiteral("Hold  F4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        const Product tea = t.stock(QStringLiteral("tea"), 10, 50);
        t.held = c.held;
        // A bill can be edited only once it is saved, so the sale is completed first and its one
        // bill is loaded back into the cart.
        if (c.editing) {
            t.sale.add(tea);
            t.sale.complete();
            t.sale.bloc().add(LoadBillForEditEvent{t.sale.bills().front()});
        } else if (c.items) {
            t.sale.add(tea);
        }
        t.open();
        EXPECT_EQ(t.text("terminalCharge"), c.charge);
        EXPECT_EQ(t.text("terminalHold"), c.hold);
        EXPECT_EQ(t.enabled("terminalCharge"), c.chargeOn);
        EXPECT_EQ(t.enabled("terminalClear"), c.clearOn);
        EXPECT_EQ(t.enabled("terminalHold"), c.holdOn);
        EXPECT_EQ(t.enabled("terminalPrint"), c.printOn);
        if (c.editing) {
            EXPECT_EQ(t.text("terminalBillTitle"), QStringLiteral("Edit bill"));
        }
    }
}

// The first part presses one key in each state and compares the actions the rig recorded; the
// second part presses keys while the terminal is covered, then hidden, then shown again.
TEST(DesktopPosTerminalTest, FunctionKeysActOnTheSaleOnlyWhileTheTerminalIsTopmost) {
    struct Case {
        const char* name;
        bool items;
        bool held;
        // The number of the function key: 3 stands for F3.
        int key;
        // What the rig should have recorded, in order; an empty list means that the key did
        // nothing.
        QStringList calls;
    };
    const Case cases[] = {
        {"F3 on an empty cart", false, false, 3, {}},
        {"F3 edits the last line", true, false, 3, {"qty rice"}},
        {"F4 holds", true, false, 4, {"hold"}},
        {"F4 on an empty cart resumes a parked one", false, true, 4, {"resume"}},
        {"F4 on an empty cart with nothing parked", false, false, 4, {}},
        {"F6 clears", true, false, 6, {"clear"}},
        {"F6 on an empty cart", false, false, 6, {}},
        {"F8 checks out", true, false, 8, {"push /billing/checkout"}},
        {"F12 checks out", true, false, 12, {"push /billing/checkout"}},
        {"F12 on an empty cart", false, false, 12, {}},
        {"F9 prints", true, false, 9, {"print"}},
        {"F9 on an empty cart", false, false, 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        const Product tea = t.stock(QStringLiteral("tea"), 10, 50);
        const Product rice = t.stock(QStringLiteral("rice"), 10, 40);
        t.held = c.held;
        if (c.items) {
            // Tea goes in before rice, so the last line is the rice, and F3 has to name that one.
            t.sale.add(tea);
            t.sale.add(rice);
        }
        t.open();
        t.press(c.key);
        EXPECT_EQ(t.calls, c.calls);
    }

    Terminal t;
    t.sale.add(t.stock(QStringLiteral("tea"), 10, 50));
    t.open();
    // A sheet over the counter takes the whole window, as the app's modal layer does.
    auto* sheet = new QLineEdit(&t.window);
    // Covering the whole window leaves no part of the terminal on top, and the sheet's line edit
    // also has the focus.
    sheet->setGeometry(t.window.rect());
    sheet->show();
    sheet->raise();
    sheet->setFocus();
    t.settle();
    // With an item in the cart each of these keys would act, as the cases above show, so an empty
    // list can only come from the sheet.
    for (int key : {3, 4, 6, 8, 9, 12}) t.press(key);
    EXPECT_TRUE(t.calls.isEmpty()) << t.calls.join(", ").toStdString();
    // The sheet goes before the terminal is hidden, so that being hidden is the one reason left
    // for F4 to do nothing.
    delete sheet;
    t.settle();
    t.terminal->hide();
    t.press(4);
    EXPECT_TRUE(t.calls.isEmpty()) << "a counter that is not on screen takes no keys";
    t.terminal->show();
    t.press(4);
    // The list has gathered calls since the terminal opened, so a single "hold" also proves that
    // the earlier presses left nothing behind.
    EXPECT_EQ(t.calls, QStringList{"hold"});
}

// Before each key that should bring the focus back, the focus is moved to the bill pane; otherwise
// a search line that already had it would pass without the key.
TEST(DesktopPosTerminalTest, TheSearchKeysAndTheReturnFromCheckoutPutTheFocusOnTheSearch) {
    Terminal t;
    t.sale.add(t.stock(QStringLiteral("tea"), 10, 50));
    t.open();
    t.terminal->billPane()->setFocus();
    t.press(2);
    EXPECT_TRUE(t.search->hasFocus());
    t.search->setText(QStringLiteral("chai"));
    QTest::keyClick(t.search, Qt::Key_Escape);
    EXPECT_EQ(t.search->text(), QString());
    // The text reaches the submit action whole: the quantity prefix "2*" is not split off on the
    // way.
    QTest::keyClicks(t.search, QStringLiteral("2*tea"));
    QTest::keyClick(t.search, Qt::Key_Return);
    EXPECT_EQ(t.calls, QStringList{"submit 2*tea"});

    t.terminal->billPane()->setFocus();
    t.press(12);
    // The callback that came with the push to the checkout. No checkout page opens here, so the
    // test calls it by hand to play the page closing.
    ASSERT_TRUE(t.onClosed);
    t.onClosed();
    EXPECT_TRUE(t.search->hasFocus()) << "back from the checkout";

    // The keys are reassigned while the terminal is open, so the handler and the labels have to
    // follow without a new terminal.
    t.keys.assign(PosShortcutAction::search, keys::functionKey(7));
    t.keys.assign(PosShortcutAction::charge, keys::functionKey(10));
    t.settle();
    t.terminal->billPane()->setFocus();
    t.press(2);
    EXPECT_FALSE(t.search->hasFocus()) << "F2 no longer searches";
    EXPECT_TRUE(t.search->placeholderText().contains(QStringLiteral("F2 focus")));
    // Both places that name the charge key are checked, the strip and the button, so that neither
    // keeps showing F12.
    EXPECT_TRUE(t.text("terminalShortcutBar").contains(QStringLiteral("F10 Charge")));
    EXPECT_TRUE(t.text("terminalCharge").endsWith(QStringLiteral("F10")));
}

// The search field outlives the terminals that lay it out, so anything a terminal added to it and
// left there would pile up from one round to the next. Three rounds make such a leftover visible.
TEST(DesktopPosTerminalTest, TheCountersSearchFieldKeepsOneIconAndOneClearButtonThroughEveryTerminal) {
    Terminal t;
    // Counted before the first terminal exists; every later count is held against it.
    const qsizetype ownActions = t.search->actions().size();
    for (int round = 0; round < 3; ++round) {
        t.open();
        EXPECT_EQ(t.search->actions().size(), ownActions) << "terminal " << round;
        t.search->setText(QStringLiteral("chai"));
        t.search->clearAction()->trigger();
        EXPECT_EQ(t.search->text(), QString());
        EXPECT_TRUE(t.search->hasFocus()) << "the cashier types on at once";
        // The rig's pointer is cleared as the terminal is deleted, so nothing is left pointing at
        // it. The field is used on the next line, so the terminal must have let go of it before
        // its own children were destroyed.
        delete std::exchange(t.terminal, nullptr);
        t.search->setParent(&t.window);  // as the counter page takes its field back
        t.settle();
    }
    EXPECT_EQ(t.search->actions().size(), ownActions);
}

// One terminal is kept throughout, and its filters build on each other: the in-stock switch, once
// on, stays on for the category and search steps that follow, so their order matters.
TEST(DesktopPosTerminalTest, TheCatalogueFollowsItsCategoryTheSearchAndTheStock) {
    Terminal t;
    t.stock(QStringLiteral("tea"), 10, 50, {}, QStringLiteral("all"));
    t.stock(QStringLiteral("dal"), 0, 90, {}, QStringLiteral("Grocery"));
    t.stock(QStringLiteral("thali"), 0, 150, {}, QStringLiteral("Grocery"));
    // The thali has a count of 0 like the dal but is marked as made from a recipe, and that alone
    // makes it sellable.
    t.sale.stock().recipes.recipeItems.insert(QStringLiteral("thali"));
    t.open();
    EXPECT_EQ(t.shownIds().size(), 3);
    EXPECT_FALSE(t.tile(QStringLiteral("dal"))->available()) << "tracked, no overselling, nothing left";
    EXPECT_TRUE(t.tile(QStringLiteral("thali"))->available()) << "made from its recipe";
    // The thali's own count of 0 is no stock: its tile said "Out" while it sold.
    EXPECT_EQ(t.tile(QStringLiteral("dal"))->stockBadge(), QStringLiteral("Out"));
    // No badge at all, rather than "Out", since the thali's own count says nothing about whether
    // it can be made.
    EXPECT_EQ(t.tile(QStringLiteral("thali"))->stockBadge(), QString());
    t.tap(QStringLiteral("dal"));
    EXPECT_TRUE(t.sale.state().cartItems.isEmpty()) << "an unavailable tile takes no tap";

    QTest::mouseClick(t.child<QAbstractButton>(QStringLiteral("terminalInStock")), Qt::LeftButton);
    t.settle();
    // The filter goes by what can be sold, not by the count: the thali stays with 0, the dal goes.
    EXPECT_EQ(t.shownIds(), (QStringList{"tea", "thali"}));

    // A category named "all" is the whole catalogue, and both entries show as chosen.
    QTest::mouseClick(t.child<QAbstractButton>(QStringLiteral("terminalCategory:all")), Qt::LeftButton);
    t.settle();
    EXPECT_EQ(t.terminal->catalog()->choice().category, QStringLiteral("all"));
    EXPECT_TRUE(t.child<QAbstractButton>(QStringLiteral("terminalCategoryAll"))->property("selected").toBool());
    EXPECT_TRUE(t.child<QAbstractButton>(QStringLiteral("terminalCategory:all"))->property("selected").toBool());

    QTest::mouseClick(t.child<QAbstractButton>(QStringLiteral("terminalCategory:Grocery")), Qt::LeftButton);
    t.settle();
    // Grocery holds dal and thali; the in-stock switch is still on and takes out the dal.
    EXPECT_EQ(t.shownIds(), QStringList{"thali"});
    // Set straight on the notifier, which skips the search field and the delay before it
    // publishes. Tea is found although Grocery is still chosen, so a search looks past the
    // category.
    t.query.setValue(QStringLiteral("te"));
    t.settle();
    EXPECT_FALSE(t.child(QStringLiteral("terminalCategories"))->isVisible()) << "a search hides the categories";
    EXPECT_EQ(t.shownIds(), QStringList{"tea"});
    t.query.setValue(QString());
    t.settle();
    EXPECT_TRUE(t.child(QStringLiteral("terminalCategories"))->isVisible());
    EXPECT_EQ(t.shownIds(), QStringList{"thali"}) << "the category chosen before comes back";

    t.query.setValue(QStringLiteral("nothing like it"));
    t.settle();
    EXPECT_TRUE(t.child(QStringLiteral("terminalNoMatch"))->isVisible());
}

// The same zero count that blocks the dal in the test above is ignored once the shop does not
// track stock.
TEST(DesktopPosTerminalTest, WithoutTrackedStockAnEmptyItemCanBeSold) {
    Terminal t;
    t.tracksStock = false;
    t.stock(QStringLiteral("dal"), 0, 90);
    t.open();
    EXPECT_TRUE(t.tile(QStringLiteral("dal"))->available());
    t.tap(QStringLiteral("dal"));
    EXPECT_EQ(t.sale.state().cartItems.size(), 1);
}

TEST(DesktopPosTerminalTest, AnEmptyCatalogueOffersACustomItemAndTheMenuPhoto) {
    Terminal t;
    // Opens without a catalogue index, the null that a counter page passes while it has none; the
    // empty catalogue then shows its own page with the menu photo card.
    t.open(/*withIndex=*/false);
    EXPECT_TRUE(t.child(QStringLiteral("terminalEmptyCatalogue"))->isVisible());
    // The empty bill's text points at the photo here, and not at scanning or tapping, as there are
    // no tiles to tap.
    EXPECT_EQ(t.text("terminalBillEmpty"), QStringLiteral("Items from that snap show up on this bill together."));
    EXPECT_EQ(t.child(QStringLiteral("ai_one_snap_banner")), nullptr) << "the card stands in the catalogue instead";
    QTest::mouseClick(t.child<QAbstractButton>(QStringLiteral("ai_one_snap_open")), Qt::LeftButton);
    t.settle();
    EXPECT_EQ(t.calls, QStringList{"menu scan"});
}

TEST(DesktopPosTerminalTest, AnEmptyBillOfAStockedShopShowsTheMenuPhotoBannerUntilItIsClosed) {
    AiSnapHintPrefs::dismissed().setValue(false);  // the process-wide flag, which a scan opened earlier sets
    Terminal t;
    t.stock(QStringLiteral("tea"), 10, 50);
    t.open();
    auto* banner = t.child(QStringLiteral("ai_one_snap_banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    QTest::mouseClick(banner->findChild<QAbstractButton*>(QStringLiteral("ai_one_snap_close")), Qt::LeftButton);
    t.settle();
    // The banner is hidden, not deleted: it can still be found by name after it is closed.
    EXPECT_FALSE(t.child(QStringLiteral("ai_one_snap_banner"))->isVisible());
    EXPECT_EQ(t.text("terminalBillEmpty"), QStringLiteral("Scan or tap items to start this bill."));
}

// Three lines show three step rules: a weight steps by a thousandth, a line that holds all the
// stock cannot grow, and a single piece steps down to nothing.
TEST(DesktopPosTerminalTest, TheLineButtonsStepByTheUnit) {
    Terminal t;
    Product loose = t.stock(QStringLiteral("sugar"), 10, 44);
    // Changes only this copy, which is the one handed to the sale below.
    loose.unit = QStringLiteral("kg");
    Product offer = t.stock(QStringLiteral("soap"), 3, 10);
    // Buy 2, get 1 free: of three soaps at 10.00 two are charged, so the line comes to 20.00 while
    // its price text still shows × 3.
    offer.attributesJson = QStringLiteral(R"({"scheme_buy":"2","scheme_free":"1"})");
    t.sale.add(loose, 0.5);
    t.sale.add(offer, 3);
    t.open();
    const QList<CartItem> lines = t.sale.state().cartItems;
    ASSERT_EQ(lines.size(), 2);
    QWidget* soapRow = t.child(QStringLiteral("terminalCartRow_") + lines[1].lineId);
    EXPECT_EQ(soapRow->findChild<QLabel*>(QStringLiteral("terminalCartRowPrice"))->text(),
              QStringLiteral("₹10.00 × 3  =  ₹20.00"));
    EXPECT_EQ(soapRow->findChild<QLabel*>(QStringLiteral("terminalCartRowAmount"))->text(), QStringLiteral("₹20.00"));
    // Stock is 3 and the line has 3, free piece included, so plus is off.
    EXPECT_FALSE(soapRow->findChild<QToolButton*>(QStringLiteral("terminalCartRowPlus"))->isEnabled())
        << "the line holds all the stock";

    QTest::mouseClick(t.child(QStringLiteral("terminalCartRow_") + lines[0].lineId)
                          ->findChild<QToolButton*>(QStringLiteral("terminalCartRowMinus")),
                      Qt::LeftButton);
    t.settle();
    // One step down for kg is 0.001: 0.5 - 0.001 = 0.499.
    EXPECT_DOUBLE_EQ(t.sale.state().cartItems.front().quantity, 0.499);

    // A second rig, so that the pen is the only line and an empty cart proves it was removed.
    Terminal one;
    one.sale.add(one.stock(QStringLiteral("pen"), 5, 10));
    one.open();
    QTest::mouseClick(one.child(QStringLiteral("terminalCartRow_") + one.sale.state().cartItems.front().lineId)
                          ->findChild<QToolButton*>(QStringLiteral("terminalCartRowMinus")),
                      Qt::LeftButton);
    one.settle();
    EXPECT_TRUE(one.sale.state().cartItems.isEmpty()) << "the last step takes the line off";
}

// The same width is divided for each size; bigger tiles mean fewer columns.
TEST(CatalogGridMetricsTest, TilesARowForTheWidthAndSize) {
    struct Case {
        BillTileSize size;
        int columns;
        double width;
    };
    const Case cases[] = {{BillTileSize::small, 8, 114}, {BillTileSize::medium, 6, 151.33}, {BillTileSize::big, 4, 233}};
    for (const Case& c : cases) {
        // Tiles and gaps share the 968: 8 × 114 = 912 leaves 56, or 8 for each of seven gaps; 4 ×
        // 233 = 932 leaves 36, or 12 for each of three.
        const CatalogGridMetrics m = CatalogGridMetrics::forWidth(968, c.size);
        EXPECT_EQ(m.columns, c.columns);
        // The medium width is a repeating fraction, 908 / 6 = 151.333, so widths are compared to
        // within 0.01.
        EXPECT_NEAR(m.tileWidth, c.width, 0.01);
    }
}

}  // namespace
}  // namespace morvane
