// The table-order screen over the real sale engine, floor owner, bridge and kitchen ticket road,
// with scripted printers: what a waiter sees and what reaches the table, in both layouts; drawn to
// PNGs under table_order_screens/ for a person to look at.
#include "features/restaurant/presentation/order/fast_table_order_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/theme/live_app_theme.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_security.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"
#include "features/restaurant/presentation/floor/table_run_timer.h"
#include "features/restaurant/presentation/manager_pin_gate.h"
#include "features/restaurant/presentation/order/menu_item_card_delegate.h"
#include "features/restaurant/presentation/order/table_lines_sheet.h"
#include "features/restaurant/presentation/widgets/pin_entry_sheet.h"
#include "tests/support/counter_screen_rig.h"
#include "tests/support/fake_run_ticker.h"
#include "tests/support/screen_png.h"
#include "tests/support/scripted_kot_printing.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_stowbox.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Puts one waiter's session for one table in the store, has the floor load it and the bridge open
// it into the sale, and only then lets a test open the page. Clicks and keys go in through the
// page's widgets, found by object name; results are read from the sale's cart, the floor's
// session, the recorded tickets and the visited routes. Saves and sends wait on hand-driven
// timers, so nothing that needs a pause finishes until settle() moves them on. The page borrows
// the fixture's members by reference and is a local of each test, so it is gone before they are.
class FastTableOrderPageTest : public ::testing::Test {
protected:
    FastTableOrderPageTest() {
        test::needApplication();
        // The theme takes *qApp, which must exist by then. Members are built before this body
        // runs, so the theme is an optional filled here, after needApplication(), and not a plain
        // member.
        theme.emplace(*qApp);
        // The numbers are the count and then the price: 40 teas at 20, so an entry of "2*101"
        // comes to 40.00. Being a favourite puts the tea on the tab the page opens on.
        rig.stock(QStringLiteral("tea"), 40, 20, QStringLiteral("Masala tea"), [](Product& p) {
            p.shortCode = QStringLiteral("101");
            p.category = QStringLiteral("Drinks");
            p.isFavourite = true;
        });
        rig.stock(QStringLiteral("thali"), 40, 180, QStringLiteral("\u0936\u093e\u0939\u0940 \u0925\u093e\u0932\u0940"),
                  [](Product& p) {
                      p.shortCode = QStringLiteral("201");
                      p.category = QStringLiteral("Mains");
                      p.isFavourite = true;
                  });
        // Opened 754 seconds before the fake ticker's present: 12 x 60 + 34, which the header must
        // show as 12:34. The session has to be saved before the floor is told to load, as its
        // state is where openSession() takes it from below.
        store.saveSessions({TableSession{.id = "s3", .tableId = "t3", .tableLabel = "T3",
                                          .openedAt = QDateTime::fromMSecsSinceEpoch(ticker.nowMs() - 754'000),
                                          .waiterName = "Ravi"}});
        floor.add(LoadRestaurantFloor{});
        bridge.attach(sale().bloc(), floor);
        // Opening is a coroutine that may wait on the rig's timers, so it is started and then
        // driven, for at most 20 x 50 = 1000 ms of their time. The loop stops early once it is
        // done.
        test::StartedTask<void> opening(bridge.openSession(floor.state().sessions.front()));
        for (int step = 0; step < 20 && !opening.done(); ++step) rig.checkout.timers.advance(50);
        opening.result();
    }
    // Runs before any member is destroyed, so the bridge lets go while the sale, the floor and the
    // printers its callbacks may reach still exist.
    ~FastTableOrderPageTest() override { bridge.dispose(); }

    test::SaleTestShop& sale() { return rig.checkout.sale; }
    std::unique_ptr<FastTableOrderPage> open(QSize size) {
        // The callbacks read or write the fixture when they are called: mayBill gives the field's
        // value at that moment, and navigation goes nowhere but notes "pop" or the route in
        // visited, dropping the other arguments of a push.
        auto page = std::make_unique<FastTableOrderPage>(FastTableOrderPage::Services{
            .billing = sale().bloc(),
            .restaurant = floor,
            .products = rig.products,
            .shop = rig.checkout.shopBloc,
            .bridge = bridge,
            .kot = kot,
            .managerPin = pin,
            .ticker = ticker,
            .modifierSheet = modifiers,
            .recent = RecentOrdersStore(sale().stock().boxes().settings),
            .tracksStock = [] { return true; },
            .recipes = sale().stock().recipes,
            .mayBill = [this] { return mayBill; },
            .itemClick = [this] { ++clicks; },
            .navigation = {.pop = [this] { visited.append("pop"); },
                           .push = [this](const QString& to, std::any, std::function<void()>) { visited.append(to); }}});
        page->resize(size);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
    // Lets the bridge save the cart into the session and a send run its pauses.
    void settle() {
        // Always runs the full 80 x 50 = 4000 ms of timer time. Qt's queue is emptied after each
        // step, so work that one timer posts is done before the next timer fires; one big advance
        // would not give it that chance.
        for (int step = 0; step < 80; ++step) {
            rig.checkout.timers.advance(50);
            QCoreApplication::processEvents();
        }
    }
    template <class W>
    static W* part(QWidget& page, const char* name) {
        // Gives nullptr if no child has both this object name and this type, so the names set by
        // the page are a contract with these tests.
        return page.findChild<W*>(QString::fromLatin1(name));
    }

    std::optional<LiveAppTheme> theme;
    test::CounterScreenRig rig;
    test::TempStowbox floorBoxes;  // the floor's sessions, beside the counter's settings
    // Needs floorBoxes and the rig built already, hence its place after them. The settings box is
    // the same one that the audit log, the security and the page's recent orders use.
    RestaurantStore store{{sale().stock().boxes().settings, floorBoxes.box(FloorSessionBox::kBoxName),
                           floorBoxes.lazyBox(EndedSessionDays::kBoxName)},
                          sale().stock().syncMeta(), sale().stock().clock, [] {}};
    RestaurantAuditLog audit{sale().stock().boxes().settings, sale().stock().clock, [] { return QString(); }};
    // Slips the floor prints by itself go to the same scripted printer as those of kot, so
    // printing.tickets holds both in one list. The printer is declared further down; the lambda
    // may therefore run only once the whole fixture is built.
    RestaurantBloc floor{{.store = store,
                          .audit = audit,
                          .clock = sale().stock().clock,
                          .kot = {.printSlip = [this](KitchenTicketRequest slip) {
                              (void)printing.printKitchenTicket(std::move(slip));
                          }}}};
    // Tokens are off and none is ever allocated, which is why the page's subtitle falls back to
    // the waiter's name. Looking up a stored product finds nothing here.
    TableOrderBridge bridge{{.timers = rig.checkout.timers,
                             .storedProduct = [](const QString&) { return std::optional<Product>(); },
                             .tokensEnabled = [] { return false; },
                             .allocateToken = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }}};
    test::ScriptedKotPrinting printing;
    // Flushes through the same bridge the page uses, so a send can have a cart change that is
    // still waiting written into the session first.
    KotOperations kot{{.timers = rig.checkout.timers,
                       .printing = printing,
                       .flushPendingSave = [this] { return bridge.flushPendingSave(); }}};
    RestaurantSecurity security{sale().stock().boxes().settings, sale().stock().clock, 1};
    // The role is manager throughout, yet the gate still asks once a PIN is set, as the last page
    // test shows.
    ManagerPinGate pin{security, [] { return StaffRole::manager; }};
    OverlayModifierSheet modifiers;
    test::FakeRunTicker ticker;
    // Set it before open() to have the page start without the right to bill.
    bool mayBill = true;
    int clicks = 0;
    QStringList visited;
};

TEST_F(FastTableOrderPageTest, QuickEntryAddsToTheTableAndAFailedKotOffersARetry) {
    auto page = open({1440, 900});
    EXPECT_EQ(part<QLabel>(*page, "tableOrderTitle")->text(), QStringLiteral("Table 3"));
    EXPECT_EQ(part<QLabel>(*page, "tableOrderSubtitle")->text(), QStringLiteral("Ravi")) << "no token: the waiter";
    auto* timer = part<TableRunTimer>(*page, "tableOrderTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isVisible());
    EXPECT_TRUE(timer->running()) << "an open table's time runs";
    EXPECT_EQ(timer->text(), QStringLiteral("12:34"));
    auto* search = part<QLineEdit>(*page, "tableOrderSearch");
    // The part before the star is the quantity and the rest the short code: two of 101, the tea.
    // Return acts at once; the line is in the cart with only the event queue run, without settle()
    // or a wait for the search pause.
    QTest::keyClicks(search, QStringLiteral("2*101"));
    QTest::keyClick(search, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(sale().state().cartItems.size(), 1);
    EXPECT_DOUBLE_EQ(sale().state().cartItems[0].quantity, 2);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(part<QLabel>(*page, "tableOrderSummary")->text(), QStringLiteral("2 items"));
    // The session holds the order as soon as the cart shows it: the kitchen can be sent it at once.
    EXPECT_TRUE(part<QPushButton>(*page, "tableOrderKot")->isEnabled());
    EXPECT_EQ(part<QPushButton>(*page, "tableOrderKot")->text(), QStringLiteral("Send KOT (2)"));
    settle();

    // Must be scripted before the click. The failed attempt is still recorded, so tickets holds
    // one now and two after the retry, while the session has its ticket although the print failed.
    printing.fail("k", 1);
    QTest::mouseClick(part<QPushButton>(*page, "tableOrderKot"), Qt::LeftButton);
    settle();
    ASSERT_EQ(floor.state().sessions.front().kots.size(), 1);
    EXPECT_EQ(printing.tickets.size(), 1);
    EXPECT_TRUE(part<QPushButton>(*page, "tableOrderRetry")->isVisible());
    // The tea is on a ticket, so nothing is left to send and the count goes from the button,
    // though the total still includes it.
    EXPECT_EQ(part<QPushButton>(*page, "tableOrderKot")->text(), QStringLiteral("KOT"));
    EXPECT_EQ(part<QLabel>(*page, "tableOrderTotal")->text(), QStringLiteral("\u20b940.00"));

    auto* grid = part<QListWidget>(*page, "tableOrderGrid");
    ASSERT_EQ(grid->count(), 2);
    // The order of the two cards is not what this test is about, so the thali is found by its id;
    // with the count checked as two, it is the other row if not this one.
    QListWidgetItem* thali = grid->item(1)->data(MenuItemCardDelegate::productIdRole) == "thali" ? grid->item(1) : grid->item(0);
    // The cards are list items and not widgets of their own, so the click goes to the viewport at
    // the middle of the item's rectangle.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(thali).center());
    QCoreApplication::processEvents();
    settle();
    ASSERT_EQ(sale().state().cartItems.size(), 2);
    // Two lines in the cart but only the thali is new to the kitchen, so the button counts one.
    EXPECT_EQ(part<QPushButton>(*page, "tableOrderKot")->text(), QStringLiteral("Send KOT (1)"));
    test::saveScreenPng(*page, QStringLiteral("table_order_screens"), QStringLiteral("table_order_1440x900"), {1440, 900});
    test::saveScreenPng(*page, QStringLiteral("table_order_screens"), QStringLiteral("table_order_1280x800"), {1280, 800});

    QTest::mouseClick(part<QPushButton>(*page, "tableOrderRetry"), Qt::LeftButton);
    settle();
    EXPECT_EQ(printing.tickets.size(), 2) << "the failed ticket printed again";
    EXPECT_FALSE(part<QPushButton>(*page, "tableOrderRetry")->isVisible());

    QTest::mouseClick(part<QPushButton>(*page, "tableOrderBill"), Qt::LeftButton);
    // Comparing the whole list also proves that nothing earlier in the test navigated.
    EXPECT_EQ(visited, QStringList{"/billing/checkout"});
}

// A dish made from its recipe keeps no count of its own: the table's menu showed Paneer tikka
// "OUT" at a count of 0 and a tap on it did nothing, though its paneer was in the kitchen.
TEST_F(FastTableOrderPageTest, ADishMadeFromItsRecipeIsOfferedWhateverItsOwnCount) {
    const auto favourite = [](Product& p) { p.isFavourite = true; };  // the tab the screen opens on
    rig.stock(QStringLiteral("tikka"), 0, 220, QStringLiteral("Paneer tikka"), favourite);
    rig.stock(QStringLiteral("soda"), 0, 30, QStringLiteral("Lime soda"), favourite);
    // Both dishes have a count of 0, so this mark is all that sets them apart. It goes into the
    // very object the page borrows as its recipes, before the page opens and builds its menu.
    sale().stock().recipes.recipeItems.insert(QStringLiteral("tikka"));
    auto page = open({1440, 900});
    auto* grid = part<QListWidget>(*page, "tableOrderGrid");
    ASSERT_NE(grid, nullptr);
    struct Shown {
        const char* id;
        bool out;
        int row;  // in stock first, then by name
    };
    // By name alone Lime soda would lead; being out, it drops to the end. Paneer tikka, also at 0,
    // keeps its place by name after Masala tea because its recipe counts it as in stock.
    const Shown kShown[] = {{"tea", false, 0}, {"tikka", false, 1}, {"thali", false, 2}, {"soda", true, 3}};
    ASSERT_EQ(grid->count(), 4);
    for (const Shown& shown : kShown) {
        SCOPED_TRACE(shown.id);
        QListWidgetItem* item = grid->item(shown.row);
        EXPECT_EQ(item->data(MenuItemCardDelegate::productIdRole).toString(), QString::fromLatin1(shown.id));
        EXPECT_EQ(item->data(MenuItemCardDelegate::outRole).toBool(), shown.out);
    }
    for (const int row : {1, 3}) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row)).center());
        QCoreApplication::processEvents();
        settle();
    }
    ASSERT_EQ(sale().state().cartItems.size(), 1) << "the soda is out; the tikka is not";
    EXPECT_EQ(sale().state().cartItems[0].product.id, QStringLiteral("tikka"));
}

TEST_F(FastTableOrderPageTest, TheNarrowLayoutShowsTheBottomBarAndHidesBillFromWaiters) {
    // Goes straight to the sale, before there is a page, so the page has to show an order that was
    // already on the table when it opened.
    sale().bloc().add(AddProductToCartEvent{.product = rig.products.state().products.front(), .quantity = 1});
    settle();
    printing.fail("k", 1);
    mayBill = false;
    auto page = open({900, 1200});
    // The send pauses on the rig's timers, which move only in settle(). It is therefore started,
    // driven and only then asked for its result; waiting for it directly would never end.
    test::StartedTask<void> sending(page->controller().sendKot());
    settle();
    sending.result();
    EXPECT_EQ(part<QLabel>(*page, "tableOrderSummary")->text(), QStringLiteral("1 item"));
    // The narrow bar adds the hint to the amount, where the desktop pane shows the amount alone.
    EXPECT_EQ(part<QLabel>(*page, "tableOrderTotal")->text(), QStringLiteral("\u20b920.00 \u00b7 tap to change"));
    // isVisibleTo() asks whether the button would show whenever the page does, so the answer does
    // not hang on the page itself being on screen.
    EXPECT_FALSE(part<QPushButton>(*page, "tableOrderBill")->isVisibleTo(page.get()));
    EXPECT_TRUE(part<QPushButton>(*page, "tableOrderRetry")->isVisibleTo(page.get()));
    EXPECT_TRUE(part<QPushButton>(*page, "tableOrderCartDetail"));
    test::saveScreenPng(*page, QStringLiteral("table_order_screens"), QStringLiteral("table_order_900x1200"), {900, 1200});
}

// Less, More and Remove of the narrow sheet step by the unit (a thousandth of a kilo, one piece);
// the desktop pane's buttons step by one whatever the unit.
TEST_F(FastTableOrderPageTest, TheLinesSheetChangesTheTableAndStaysCurrent) {
    // The unit "kg" is what makes the sheet step by 0.001; the tea, without it, steps by 1.
    const Product paneer = rig.stock(QStringLiteral("paneer"), 10, 400, QStringLiteral("Paneer"), [](Product& p) { p.unit = "kg"; });
    auto page = open({900, 1200});
    const Product tea = *page->controller().index()->byId(QStringLiteral("tea"));
    auto* summary = part<QPushButton>(*page, "tableOrderSummaryButton");
    ASSERT_NE(summary, nullptr);
    QTest::mouseClick(summary, Qt::LeftButton);
    EXPECT_EQ(page->window()->findChild<TableLinesSheet*>(), nullptr) << "an empty table opens no sheet";

    sale().bloc().add(AddProductToCartEvent{.product = tea, .quantity = 2});
    sale().bloc().add(AddProductToCartEvent{.product = paneer, .quantity = 0.5});
    settle();
    QTest::mouseClick(summary, Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* sheet = page->window()->findChild<TableLinesSheet*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    test::saveScreenPng(*page->window(), QStringLiteral("table_order_screens"), QStringLiteral("table_lines_sheet_900x1200"), {900, 1200});

    // Looked up afresh on each call, since a change to the cart replaces the rows; a pointer kept
    // from before would dangle. No row for the id gives nullptr.
    const auto row = [&](const char* id) { return sheet->findChild<QWidget*>(QStringLiteral("tableOrderLine_") + id); };
    const auto press = [&](const char* id, const char* name) {
        QWidget* line = row(id);
        ASSERT_NE(line, nullptr) << id;
        QTest::mouseClick(line->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        QCoreApplication::processEvents();
        // processEvents() leaves deferred deletes waiting when no event loop is running, so they
        // are sent by hand. Otherwise an old row of the same name could still be found in place of
        // the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the rows the sheet replaced
    };
    const auto quantityOf = [&](const QString& id) {
        for (const CartItem& line : sale().state().cartItems)
            if (line.product.id == id) return line.quantity;
        // No line reads as 0, which lets a removed item be checked with the same table as a
        // changed one.
        return 0.0;
    };
    struct Step {
        const char* id;
        const char* button;
        double tea;
        double paneer;
    };
    // Each step builds on the one before, from 2 teas and 0.5 kg: 0.5 + 0.001 = 0.501, then the
    // tea goes to 1 and back to 2, then the paneer goes altogether. The order cannot be changed
    // without new figures.
    for (const Step& step : {Step{"paneer", "tableOrderMore", 2, 0.501}, Step{"tea", "tableOrderLess", 1, 0.501},
                             Step{"tea", "tableOrderMore", 2, 0.501}, Step{"paneer", "tableOrderRemove", 2, 0}}) {
        press(step.id, step.button);
        EXPECT_DOUBLE_EQ(quantityOf("tea"), step.tea) << step.id << " " << step.button;
        EXPECT_DOUBLE_EQ(quantityOf("paneer"), step.paneer) << step.id << " " << step.button;
        EXPECT_EQ(row("paneer") != nullptr, step.paneer > 0) << "the sheet follows the cart";
    }
    EXPECT_EQ(row("tea")->findChild<QLabel*>("tableOrderLineQty")->text(), QStringLiteral("2"));
    press("tea", "tableOrderRemove");
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays open as the last line goes";
    EXPECT_NE(sheet->findChild<QLabel*>("tableLinesEmpty"), nullptr);

    sale().bloc().add(AddProductToCartEvent{.product = paneer, .quantity = 0.5});
    settle();
    page->resize(1440, 900);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Searched from the pane and not from the page, because the sheet names its rows in the same
    // way and might be matched first.
    QWidget* paneRow = part<QWidget>(*page, "tableOrderLines")->findChild<QWidget*>("tableOrderLine_paneer");
    ASSERT_NE(paneRow, nullptr);
    QTest::mouseClick(paneRow->findChild<QPushButton*>("tableOrderMore"), Qt::LeftButton);
    QCoreApplication::processEvents();
    // 0.5 + 1 = 1.5, where the same button in the sheet would have given 0.501.
    EXPECT_DOUBLE_EQ(quantityOf("paneer"), 1.5) << "the pane steps a kilo";
}

// One click on a sent line's minus took it off the table and voided it in the kitchen, while
// cancelling the whole ticket asks the manager: now both ask.
TEST_F(FastTableOrderPageTest, TakingASentLineOffTheTableAsksForTheManagersPin) {
    // Saved before the page opens, through the same security object that the gate asks.
    ASSERT_TRUE(security.setPin("4321"));
    auto page = open({1440, 900});
    const Product tea = *page->controller().index()->byId(QStringLiteral("tea"));
    sale().bloc().add(AddProductToCartEvent{.product = tea, .quantity = 2});
    settle();
    test::StartedTask<void> sending(page->controller().sendKot());
    settle();
    sending.result();
    ASSERT_EQ(printing.tickets.size(), 1);
    // Clears the rows replaced during the send, so that the lookup below meets only the current
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const auto less = [&] {
        QWidget* row = part<QWidget>(*page, "tableOrderLines")->findChild<QWidget*>("tableOrderLine_tea");
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row->findChild<QPushButton*>("tableOrderLess"), Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    const auto sheet = [&]() -> PinEntrySheet* {
        // A closed sheet can remain a child of the window until its deferred delete runs, so
        // closed ones are passed over and nullptr means that none is open.
        for (PinEntrySheet* open : page->window()->findChildren<PinEntrySheet*>())
            if (!open->isClosed()) return open;
        return nullptr;
    };
    less();
    ASSERT_NE(sheet(), nullptr) << "the minus asks before the line goes";
    EXPECT_EQ(sheet()->findChild<QLabel*>("pin_sheet_message")->text(),
              QStringLiteral("Enter manager PIN to take back Masala tea sent to the kitchen"));
    QTest::mouseClick(sheet()->findChild<QPushButton*>("pin_sheet_cancel"), Qt::LeftButton);
    settle();
    EXPECT_EQ(sheet(), nullptr);
    // value(0) gives a default item if the cart is empty, where an index would be out of range.
    EXPECT_DOUBLE_EQ(sale().state().cartItems.value(0).quantity, 2) << "refused: the table keeps the tea";
    EXPECT_EQ(printing.tickets.size(), 1) << "and the kitchen is told nothing";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    less();
    ASSERT_NE(sheet(), nullptr);
    QTest::keyClicks(sheet()->findChild<QLineEdit*>("pin_sheet_field"), QStringLiteral("4321"));
    QTest::keyClick(sheet()->findChild<QLineEdit*>("pin_sheet_field"), Qt::Key_Return);
    settle();
    EXPECT_DOUBLE_EQ(sale().state().cartItems.value(0).quantity, 1);
    // The send made the first ticket and the refused attempt none, so the second can only come
    // from the approved minus.
    ASSERT_EQ(printing.tickets.size(), 2);
    EXPECT_TRUE(printing.tickets.last().voidSlip);
    EXPECT_EQ(printing.tickets.last().ticket.lines.value(0).quantity, 1) << "the one tea taken back";
}

// A line takes 76, so three take 3 x 76 = 228. An empty list keeps the height of one line. Twenty
// would need 1520 but are held to 792 on a screen of 1200, and on one of 200 the list shrinks no
// further than a single line.
TEST(TableLinesSheetHeight, FollowsTheLinesWithinTheScreen) {
    struct Case {
        int lines;
        int screen;
        int height;
    };
    for (const Case& c : {Case{0, 1200, 76}, Case{1, 1200, 76}, Case{3, 1200, 228}, Case{20, 1200, 792}, Case{20, 200, 76}})
        EXPECT_EQ(TableLinesSheet::listHeight(c.lines, c.screen), c.height) << c.lines << " lines on " << c.screen;
}

}  // namespace
}  // namespace morvane
