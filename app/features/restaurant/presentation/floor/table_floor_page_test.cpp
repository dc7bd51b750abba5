// The floor screen as a waiter or a manager uses it: chips and their counts, the empty views, a
// table opened from its card, the detail sheet and its actions, adding a table, the offline
// banner, and a floor of forty tables drawn for a look.
#include "features/restaurant/presentation/floor/table_floor_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeZone>
#include <QPushButton>
#include <QtTest/QTest>

#include "core/widgets/app_select_chip.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/widgets/modal_sheet.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/floor/table_run_timer.h"
#include "tests/support/fake_connectivity_monitor.h"
#include "tests/support/fake_floor_bridge.h"
#include "tests/support/fake_run_ticker.h"
#include "tests/support/screen_png.h"
#include "tests/support/synced_stowbox.h"
#include "tests/support/window_click.h"

namespace morvane {
namespace {

// Runs the page on a real bloc, store and audit log over the test database, and fakes what reaches
// outside: the network, the clock's beat, the order bridge, the PIN and the router. A test puts
// the floor in place with bloc events, opens the page, clicks its widgets by object name, then
// reads the bloc's state and what the fakes recorded. The page borrows these members, so it must
// be a local of the test and die before the fixture.
class TableFloorScreen : public ::testing::Test {
protected:
    // The callbacks read role, user and waiterBilling from the fixture when the page asks, so a
    // test sets them before calling this. No route exists here, and waiterBillingChanges stays
    // null.
    std::unique_ptr<TableFloorPage> open(QSize size = {800, 900}) {
        auto connectivity = std::make_unique<test::FakeConnectivityMonitor>();
        // The raw pointer is taken before the monitor moves into the page, which then owns it. It
        // is good only while that page lives, and opening another page replaces it.
        network = connectivity.get();
        auto page = std::make_unique<TableFloorPage>(TableFloorPage::Setup{
            .restaurant = bloc,
            .bridge = bridge,
            .ticker = ticker,
            .requireManagerPin = [this](QWidget*, QString reason) -> QCoro::Task<bool> {
                // The PIN is granted at once; the recorded reasons show which actions asked for
                // it, and in what order.
                pinReasons << reason;
                co_return true;
            },
            .sendKot = [](QString) -> QCoro::Task<KotSendResult> { co_return KotSendResult{}; },
            .navigation = {.canPop = [] { return false; },
                           .push = [this](const QString& location, std::any, std::function<void()> onClosed) {
                               // No screen opens. The location is noted and the closing callback
                               // kept, so a test plays the return to the floor by calling
                               // closeTop.
                               pushed << location;
                               closeTop = std::move(onClosed);
                           }},
            .role = [this] { return role; },
            .can = [](AppPermission) { return true; },
            .user = [this] { return user; },
            .waiterBillingOn = [this] { return waiterBilling; },
            .setWaiterBilling = [this](bool on) { waiterBilling = on; },
            .routeExists = [](const QString&) { return false; },
            .connectivity = std::move(connectivity),
        });
        // The size is set before the page is shown, so that cards or tiles are already decided by
        // width when the test looks.
        page->resize(size);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    template <class T>
    static T* find(QWidget& page, const QString& name) {
        // A missing widget is reported here but the test goes on with null, so a caller that uses
        // the result directly needs its own ASSERT.
        T* found = page.findChild<T*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    static QString chipText(QWidget& page, const char* filter) {
        // A missing chip gives an empty text, which fails the caller's comparison instead of
        // crashing it.
        AppSelectChip* chip = find<AppSelectChip>(page, QStringLiteral("floorFilter_") + filter);
        return chip ? chip->text() : QString();
    }
    static void click(QWidget* widget) {
        // An ASSERT inside a helper leaves the helper, not the test, so the test's later checks
        // still run after a failed click.
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static void press(QWidget& page, const QString& name) {
        auto* button = page.findChild<PrimaryButton*>(name);
        ASSERT_TRUE(button) << name.toStdString();
        // PrimaryButton wraps the real push button, and the click has to go to that inner one.
        click(button->button());
    }
    // Here n is the zero-based place among the tables drawn now, so 2 means tbl_3 on the
    // unfiltered floor. The caption's object name depends on the layout, hence the choice by
    // showsTiles().
    static void tapCaption(TableFloorPage& page, int n) {
        QLabel* on = find<QLabel>(*page.tableWidgets()[n], page.showsTiles() ? "floorTileCaption" : "floorCardCaption");
        ASSERT_TRUE(on);
        test::clickThroughWindow(on);
    }
    static bool closeStartSheet(TableFloorPage& page) {
        auto* sheet = page.findChild<ModalSheet*>("startTable");
        if (sheet) sheet->close();
        // processEvents() leaves deferred deletions waiting when no event loop runs, so they are
        // delivered by hand. Otherwise a closed sheet could still be found by name, and the next
        // tap would seem to have opened one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return sheet != nullptr;
    }
    // Null means either that the table is unknown or that nobody sits at it; the tests use it with
    // ids they know, where it means the second.
    const TableSession* sessionOf(const QString& tableId) const {
        const DiningTable* table = bloc.state().tableById(tableId);
        return table ? bloc.state().activeSessionFor(*table) : nullptr;
    }

    // The order of these members matters: the store and the audit log are built on db, and the
    // bloc on both. C++ builds members in this order and destroys them in reverse, so nothing
    // outlives what it refers to.
    test::SyncedStowbox db;
    RestaurantStore store{db.restaurantBoxes(), db.meta, db.clock, {}};
    RestaurantAuditLog audit{db.settings, db.clock, [] { return QStringLiteral("ravi"); }};
    RestaurantBloc bloc{{.store = store, .audit = audit, .clock = db.clock}};
    std::shared_ptr<test::FakeFloorBridge> bridge = std::make_shared<test::FakeFloorBridge>();
    test::FakeRunTicker ticker;
    test::FakeConnectivityMonitor* network = nullptr;
    StaffRole role = StaffRole::owner;
    std::optional<AuthUser> user = AuthUser{.username = "ravi", .isStaff = true};
    bool waiterBilling = true;
    QStringList pushed;
    QStringList pinReasons;
    // Empty until the page pushes a location. Calling it before that throws, so tests first wait
    // for pushed to fill.
    std::function<void()> closeTop;
};

// No event is sent here: the twelve seeded tables are there once the page has opened. With no
// guests seated, all twelve count as available and none as the waiter's own.
TEST_F(TableFloorScreen, ChipsCountTheFloorAndAFilterWithNothingOffersShowAll) {
    const auto page = open();
    EXPECT_EQ(chipText(*page, "all"), "All (12)");
    EXPECT_EQ(chipText(*page, "available"), "Available (12)");
    EXPECT_EQ(chipText(*page, "mine"), "Mine (0)");
    EXPECT_EQ(page->tableWidgets().size(), 12);
    EXPECT_FALSE(page->findChild<QWidget*>("floorSection_all"));  // every seeded table is inside

    // No table waits for its bill, so this filter empties the grid and brings the message, whose
    // button must set the filter back to all.
    click(find<AppSelectChip>(*page, "floorFilter_bill"));
    EXPECT_EQ(page->floorFilter(), FloorFilter::bill);
    EXPECT_EQ(find<QLabel>(*page, "floorEmptyMessage")->text(), "No tables match this filter.");
    press(*page, "floorEmptyAction");
    EXPECT_EQ(page->floorFilter(), FloorFilter::all);
    EXPECT_EQ(page->tableWidgets().size(), 12);
}

TEST_F(TableFloorScreen, AnOwnerLoginSeesNoMineChip) {
    // The role stays owner, as in the test above where the chip is shown, so the chip hangs on the
    // login and not on the role.
    user = AuthUser{.username = "owner", .isStaff = false};
    const auto page = open();
    EXPECT_FALSE(page->findChild<QWidget*>("floorFilter_mine"));
}

TEST_F(TableFloorScreen, OpeningATableFromItsCardSeatsTheGuestsAndOpensTheOrder) {
    const auto page = open();
    // Index 2 is the third card, tbl_3. Its start button must ask for the guests before any
    // session exists.
    click(find<QPushButton>(*page->tableWidgets()[2], "floorCard_start"));
    auto* sheet = page->findChild<ModalSheet*>("startTable");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(find<QLineEdit>(*page, "startWaiter")->text(), "ravi");
    // The sheet starts at two guests, so one press of plus gives the three expected below.
    click(find<QPushButton>(*page, "startGuestsPlus"));
    press(*page, "startOpen");
    // The action runs as a coroutine and pushes the order screen after the session is made and
    // handed to the bridge, so waiting for the push makes the checks below valid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.isEmpty(); }));
    const TableSession* session = sessionOf("tbl_3");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->guestCount, 3);
    EXPECT_EQ(session->waiterName, "ravi");
    EXPECT_EQ(bridge->opened, QStringList({session->id}));
    EXPECT_EQ(pushed, QStringList({"/billing/table-order"}));
    // Back from the order, the card shows the running table with its timer.
    closeTop();
    QCoreApplication::processEvents();
    FloorTableWidget* card = page->tableWidgets()[2];
    EXPECT_EQ(find<QLabel>(*card, "floorCardStatus")->text(), "Running");
    ASSERT_TRUE(card->timer());
    EXPECT_TRUE(card->timer()->running());
    // The new session carries the waiter name "ravi", the same as the login's username, and so
    // counts as the user's own.
    EXPECT_EQ(chipText(*page, "mine"), "Mine (1)");
}

// Taps go through the window, as a pointer's do: the table ignores the press so that the pull to
// refresh may start from it, and the release must still reach it.
TEST_F(TableFloorScreen, ATapOnATableDoesWhatItsStatusAsks) {
    // The floor is loaded before the other events because they name tables that must already be in
    // the bloc's state.
    bloc.add(LoadRestaurantFloor{});
    bloc.add(StartTableSession{"tbl_2", 2, "Ravi"});
    bloc.add(ReserveTable{"tbl_3"});
    // The first width draws cards and the second tiles; a tap must mean the same on both.
    for (const QSize size : {QSize(800, 900), QSize(1200, 900)}) {
        // The bloc's list is copied, changed, saved and loaded again, which puts tbl_4 into
        // cleaning without an event for it. This is done in each round, because the tap in the
        // first round leaves that table available.
        QList<DiningTable> tables = bloc.state().tables;
        tables[3].status = TableStatus::cleaning;
        store.saveTables(tables);
        bloc.add(LoadRestaurantFloor{});
        const auto page = open(size);
        SCOPED_TRACE(page->showsTiles() ? "tiles" : "cards");
        tapCaption(*page, 0);
        EXPECT_TRUE(closeStartSheet(*page)) << "an available table asks for its guests";
        tapCaption(*page, 2);
        EXPECT_TRUE(closeStartSheet(*page)) << "a reserved table asks for its guests";
        tapCaption(*page, 3);
        EXPECT_EQ(bloc.state().tables[3].status, TableStatus::available) << "a cleaned table is free at once";
        // The running table comes last because its tap leaves the floor for the order screen,
        // while the others stay on it.
        tapCaption(*page, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.isEmpty(); })) << "a running table opens its order";
        EXPECT_EQ(bridge->opened.last(), sessionOf("tbl_2")->id);
        // The action opened by the tap waits for the order screen to close, so it is ended here
        // before this round's page is destroyed.
        closeTop();
        // Without clearing, the second round's wait would be met at once by the first round's
        // location.
        pushed.clear();
        QCoreApplication::processEvents();
    }
}

// A double click on a free table opened its prompt with the first click and closed it with the
// second, whose press fell on the prompt's backdrop: to the waiter the table did nothing.
TEST_F(TableFloorScreen, ADoubleClickOnATableLeavesItsPromptOpen) {
    const auto page = open({1200, 900});
    ASSERT_TRUE(page->showsTiles());
    QLabel* caption = find<QLabel>(*page->tableWidgets()[0], "floorTileCaption");
    ASSERT_TRUE(caption);
    test::doubleClickThroughWindow(caption);
    auto* sheet = page->findChild<ModalSheet*>("startTable");
    ASSERT_TRUE(sheet);
    // A sheet that is on its way out can still be found by name, so finding it proves too little;
    // it must be neither closing nor hidden.
    EXPECT_FALSE(sheet->isClosing());
    EXPECT_TRUE(sheet->isVisible());
}

// Pulling the floor down to refresh may start on a table; the table under the pull is not tapped.
TEST_F(TableFloorScreen, APullThatStartsOnATableDoesNotOpenIt) {
    const auto page = open({1200, 900});
    QLabel* caption = find<QLabel>(*page->tableWidgets()[0], "floorTileCaption");
    ASSERT_TRUE(caption);
    // The events go to the native window, in its own coordinates, so that Qt picks the receiving
    // widget as it does for a real pointer.
    QWindow* window = page->window()->windowHandle();
    const QPoint from = caption->mapTo(page->window(), caption->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    // The pointer moves 40 pixels down with the button held, enough to be a pull, and the release
    // comes at the moved point.
    QTest::mouseMove(window, from + QPoint(0, 40));
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, 40));
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->findChild<ModalSheet*>("startTable"));
}

// The fixture's routeExists answers no to every location, which is why the KOT history row must be
// missing although the table has items already sent to the kitchen.
TEST_F(TableFloorScreen, TheDetailSheetOffersOnlyPagesThatExistAndActsOnTheChoice) {
    bloc.add(LoadRestaurantFloor{});
    bloc.add(StartTableSession{"tbl_1", 2, "Ravi"});
    // The id is kept because the session is looked up again after later events;
    // lastOpenedSessionId is set by the StartTableSession just above.
    const QString id = *bloc.state().lastOpenedSessionId;
    // State is changed only through events: the session is copied, given its lines, and sent back
    // whole with UpdateTableSession.
    TableSession withKot = *bloc.state().sessionById(id);
    withKot.lines = {{.lineId = "l1", .productId = "p1", .name = "Dal", .price = 150, .quantity = 2, .kotSentQty = 2}};
    bloc.add(UpdateTableSession{withKot});
    const auto page = open();
    click(find<QWidget>(*page->tableWidgets()[0], "floorTableMore"));
    ASSERT_TRUE(page->findChild<ModalSheet*>("tableDetail"));
    EXPECT_TRUE(page->findChild<QWidget*>("tableSheet_hold"));
    EXPECT_TRUE(page->findChild<QWidget*>("tableSheet_bill"));
    EXPECT_FALSE(page->findChild<QWidget*>("tableSheet_kot_history"));  // no such page yet
    click(find<QPushButton>(*page, "tableSheet_hold"));
    // The choice in the sheet is carried out by a coroutine, so the state is waited for rather
    // than read straight after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc.state().sessionById(id)->isHeld; }));
    EXPECT_TRUE(bloc.state().sessionById(id)->isHeld);
    EXPECT_EQ(find<QLabel>(*page->tableWidgets()[0], "floorCardStatus")->text(), "Held");
}

TEST_F(TableFloorScreen, ReleasingATableWithAnOrderAsksTheManagerAndAnEmptyOneDoesNot) {
    bloc.add(LoadRestaurantFloor{});
    bloc.add(StartTableSession{"tbl_1", 2, "Ravi"});
    TableSession ordered = *bloc.state().sessionById(*bloc.state().lastOpenedSessionId);
    ordered.lines = {{.lineId = "l1", .productId = "p1", .name = "Dal", .price = 150, .quantity = 1}};
    bloc.add(UpdateTableSession{ordered});
    // The second table has a session but no lines, which is the one difference between the two
    // rounds below.
    bloc.add(StartTableSession{"tbl_2", 2, "Ravi"});
    const auto page = open();
    // Both tables go through the same sheets, found by the same names, and both must end
    // available; the PIN reasons after the loop tell them apart.
    for (const int n : {0, 1}) {
        click(find<QWidget>(*page->tableWidgets()[n], "floorTableMore"));
        click(find<QPushButton>(*page, "tableSheet_release"));
        ASSERT_TRUE(page->findChild<ModalSheet*>("releaseTable"));
        click(find<QPushButton>(*page, "releaseConfirm"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bloc.state().tables[n].status == TableStatus::available; }));
        EXPECT_EQ(bloc.state().tables[n].status, TableStatus::available) << n;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed sheets go
    }
    EXPECT_EQ(pinReasons, QStringList({"cancel this order"}));  // only for the table with an order
}

// Choosing the target table in the split sheet moved the ticked items at once: a waiter who
// picked the wrong table from the list had split the order before seeing it.
TEST_F(TableFloorScreen, ASplitMovesTheTickedItemsOnlyWhenConfirmed) {
    bloc.add(LoadRestaurantFloor{});
    bloc.add(StartTableSession{"tbl_1", 4, "Ravi"});
    TableSession ordered = *bloc.state().sessionById(*bloc.state().lastOpenedSessionId);
    ordered.lines = {{.lineId = "l1", .productId = "p1", .name = "Dal", .price = 150, .quantity = 2},
                     {.lineId = "l2", .productId = "p2", .name = "Roti", .price = 20, .quantity = 4}};
    bloc.add(UpdateTableSession{ordered});
    const auto page = open();
    click(find<QWidget>(*page->tableWidgets()[0], "floorTableMore"));
    click(find<QPushButton>(*page, "tableSheet_split"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChild<ModalSheet*>("splitTable") != nullptr; }));
    auto* confirm = find<PrimaryButton>(*page, "splitConfirm");
    ASSERT_TRUE(confirm);
    // Confirming needs both a ticked item and a target table, so the button starts disabled and is
    // checked again once both are given.
    EXPECT_FALSE(confirm->isEnabled()) << "nothing ticked and no table chosen";

    auto* target = find<QComboBox>(*page, "splitTarget");
    ASSERT_TRUE(target);
    // A closed combo box moves to its next entry on the Down key, so the target changes without
    // opening the list.
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Down);  // the first free table
    QCoreApplication::processEvents();
    // The entry's data is the table id. Reading it keeps the test free of which table the sheet
    // lists first.
    const QString chosen = target->currentData().toString();
    ASSERT_FALSE(chosen.isEmpty());
    auto* dal = find<QCheckBox>(*page, "splitLine_l1");
    ASSERT_TRUE(dal);
    // A check box reacts on its box and label, not on the empty space beside them, so the click
    // aims near the left edge instead of the middle of a wide row.
    QTest::mouseClick(dal, Qt::LeftButton, {}, QPoint(8, dal->height() / 2));  // on its box
    QCoreApplication::processEvents();
    ASSERT_TRUE(dal->isChecked());
    EXPECT_TRUE(page->findChild<ModalSheet*>("splitTable")) << "choosing a table closed the sheet";
    EXPECT_EQ(sessionOf("tbl_1")->lines.size(), 2) << "the items moved before the split was confirmed";
    EXPECT_EQ(bloc.state().tableById(chosen)->status, TableStatus::available);

    ASSERT_TRUE(confirm->isEnabled());
    press(*page, "splitConfirm");
    // After confirming, the target gets a session of its own with the ticked item, and the
    // unticked one stays behind: two lines become one and one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sessionOf(chosen) != nullptr; }));
    ASSERT_EQ(sessionOf(chosen)->lines.size(), 1);
    EXPECT_EQ(sessionOf(chosen)->lines[0].name, "Dal");
    ASSERT_EQ(sessionOf("tbl_1")->lines.size(), 1);
    EXPECT_EQ(sessionOf("tbl_1")->lines[0].name, "Roti");
    EXPECT_EQ(pinReasons, QStringList({"split bill / items"}));
}

TEST_F(TableFloorScreen, AnOutdoorTableBringsTheSectionChipsAndAddingStartsInTheChosenSection) {
    const auto page = open();
    click(find<QWidget>(*page, "floorAddTable"));
    click(find<AppSelectChip>(*page, "addTableOutdoor"));
    // Twenty-five presses go well past the limit, so the capacity of 20 checked below shows that
    // the stepper stops there.
    for (int i = 0; i < 25; ++i) click(find<QPushButton>(*page, "addTableSeatsPlus"));
    press(*page, "addTableConfirm");
    // Twelve seeded tables and the new one. The ASSERT guards the calls to last() that follow.
    ASSERT_EQ(bloc.state().tables.size(), 13);
    EXPECT_EQ(bloc.state().tables.last().floorId, "outdoor");
    EXPECT_EQ(bloc.state().tables.last().capacity, 20);
    click(find<AppSelectChip>(*page, "floorSection_outdoor"));
    // The status chips count within the chosen section, so "All" falls from thirteen to the one
    // outdoor table.
    EXPECT_EQ(chipText(*page, "all"), "All (1)");
    click(find<QWidget>(*page, "floorAddTable"));
    EXPECT_TRUE(find<AppSelectChip>(*page, "addTableOutdoor")->isSelected());
}

TEST_F(TableFloorScreen, AWaiterWhoMayNotBillSeesNoSwitchAndReleaseInPlaceOfBill) {
    // Role and switch are set before the page opens, since it draws its buttons from them.
    role = StaffRole::waiter;
    waiterBilling = false;
    bloc.add(LoadRestaurantFloor{});
    bloc.add(StartTableSession{"tbl_1", 2, "Ravi"});
    TableSession session = *bloc.state().sessionById(*bloc.state().lastOpenedSessionId);
    session.lines = {{.lineId = "l1", .productId = "p1", .name = "Dal", .price = 150, .quantity = 1}};
    bloc.add(UpdateTableSession{session});
    const auto page = open();
    // The switch row is built but hidden, so find() succeeds and visibility is checked; the add
    // button is not built at all, so its lookup must give null.
    EXPECT_FALSE(find<QWidget>(*page, "floorWaiterBilling")->isVisible());
    EXPECT_FALSE(page->findChild<QWidget*>("floorAddTable"));
    FloorTableWidget* card = page->tableWidgets()[0];
    EXPECT_EQ(find<QPushButton>(*card, "floorCard_resume")->text(), "Add");
    EXPECT_TRUE(card->findChild<QPushButton*>("floorCard_release"));
    EXPECT_FALSE(card->findChild<QPushButton*>("floorCard_bill"));
}

TEST_F(TableFloorScreen, TheOfflineBannerFollowsTheNetworkAndTheManagerTurnsWaiterBillingOff) {
    const auto page = open();
    EXPECT_FALSE(page->offline());
    // No events are processed in between: the banner must follow the monitor's notice directly.
    network->setConnected(false);
    EXPECT_TRUE(find<QWidget>(*page, "floorOffline")->isVisible());
    network->setConnected(true);
    EXPECT_FALSE(find<QWidget>(*page, "floorOffline")->isVisible());

    EXPECT_EQ(find<QLabel>(*page, "floorWaiterBillingSubtitle")->text(), "Waiters can bill a table");
    // With no waiterBillingChanges in the setup, the subtitle can change only through the click
    // itself, not through a notice from the setting.
    click(find<QWidget>(*page, "floorWaiterBillingSwitch"));
    EXPECT_FALSE(waiterBilling);
    EXPECT_EQ(find<QLabel>(*page, "floorWaiterBillingSubtitle")->text(), "Waiters can take orders only");
}

// Forty tables in every status and look, as a busy evening has them.
void fillFloorOfForty(RestaurantBloc& bloc, RestaurantStore& store) {
    bloc.add(LoadRestaurantFloor{});
    // Adds tables 13 to 40 to the twelve seeded ones. Those above 32 go outdoors, eight in all,
    // and numbers divisible by three seat six.
    for (int n = 13; n <= 40; ++n) bloc.add(AddDiningTable{QString(), n % 3 == 0 ? 6 : 4, n > 32 ? "outdoor" : "main"});
    for (int n = 1; n <= 40; ++n) {
        const QString table = bloc.state().tables[n - 1].id;
        // The remainder by eight picks the look, so each look comes five times in forty: 8, 16,
        // 24, 32 and 40 are reserved, and 7, 15, 23, 31 and 39 stay free. The continue statements
        // leave the switch for the next table.
        switch (n % 8) {
            case 0: bloc.add(ReserveTable{table}); continue;
            case 7: continue;  // free
            default: break;
        }
        // Guests run from two to five, and odd tables go to Ravi, even ones to Asha.
        bloc.add(StartTableSession{table, 2 + n % 4, n % 2 ? "Ravi" : "Asha"});
        TableSession s = *bloc.state().sessionById(*bloc.state().lastOpenedSessionId);
        // Remainder 1 keeps a session without items, a table whose guests have not ordered yet.
        if (n % 8 != 1)
            s.lines = {{.lineId = "a", .productId = "p1", .name = "पनीर टिक्का", .price = 240, .quantity = 2, .kotSentQty = 2},
                       {.lineId = "b", .productId = "p2", .name = "Dal makhani", .price = 180, .quantity = 1}};
        if (n % 8 == 3) s.notes = QStringLiteral("QR menu");
        bloc.add(UpdateTableSession{s});
        if (n % 8 == 4) bloc.add(HoldTableSession{s.id});
        if (n % 8 == 5) {
            bloc.add(SendKotForSession{s.id});
            const TableSession* sent = bloc.state().sessionById(s.id);
            // Sending makes a ticket only if something was left to send, so the first ticket is
            // touched only when there is one.
            if (sent && !sent->kots.isEmpty())
                bloc.add(UpdateKotLinePrepStatus{s.id, sent->kots[0].id, KotPrepStatus::ready, std::nullopt, "Chef"});
        }
        if (n % 8 == 6) bloc.add(CancelOpenSession{s.id, "released"});
    }
    // A released table is cleaned before the next guests sit.
    QList<DiningTable> tables = bloc.state().tables;
    for (DiningTable& table : tables)
        if (table.sortOrder % 8 == 6) table.status = TableStatus::cleaning;
    // Saved past the bloc, so the load after it is what brings the new statuses into its state.
    // The list was copied after the last event, or saving it would undo later changes.
    store.saveTables(tables);
    bloc.add(LoadRestaurantFloor{});
}

TEST_F(TableFloorScreen, AFloorOfFortyIsDrawnForALook) {
    fillFloorOfForty(bloc, store);
    // Moves the timers' clock 47 minutes and 5 seconds past the store's, so tables opened just now
    // show about 47:05 instead of zero.
    ticker.setNow(db.clock.nowMs() + 47 * 60'000 + 5'000);
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800), QSize(900, 1200)}) {
        const auto page = open(size);
        // Tiles begin at a width of 960, so the first two sizes draw tiles and the upright one of
        // 900 draws cards.
        EXPECT_EQ(page->showsTiles(), size.width() >= 960);
        const QString name = QStringLiteral("floor_%1x%2").arg(size.width()).arg(size.height());
        test::saveScreenPng(*page, QStringLiteral("restaurant_screens"), name, size);
        if (size.width() == 1440) {
            // Table 2 has remainder 2, so it surely has a session to dereference. A QCoro task
            // starts at once and goes on when its handle is dropped, so the sheet is up for the
            // picture without waiting for an answer.
            page->showMoreActions(bloc.state().tables[1], *bloc.state().activeSessionFor(bloc.state().tables[1]));
            test::saveScreenPng(*page, QStringLiteral("restaurant_screens"), name + "_detail_sheet", size);
        }
    }
}

TEST(TableRunTimer, FormatsWholeSecondsAndNeverGoesBelowZero) {
    using std::chrono::milliseconds;
    // Parts of a second are cut, not rounded: 307'999 ms is 307 whole seconds, so 05:07. Hours
    // appear from 3'600'000 ms, without a leading zero, and run past a day: 97'200'000 ms is
    // 27:00:00.
    struct Case {
        long long ms;
        const char* text;
    } cases[] = {{0, "00:00"},        {-10'000, "00:00"},       {307'999, "05:07"},
                 {3'599'000, "59:59"}, {3'600'000, "1:00:00"}, {3'723'000, "1:02:03"},
                 {97'200'000, "27:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(TableRunTimer::format(milliseconds(c.ms)), c.text) << c.ms;
}

TEST(TableRunTimer, RunsOnTheSharedBeatUntilItEndsAndKeepsItWhenRebuiltTheSame) {
    // Declared before the timers, so it outlives them and they can still leave it when destroyed.
    test::FakeRunTicker ticker;
    const QDateTime opened = QDateTime::fromMSecsSinceEpoch(ticker.nowMs() - 3'599'000);
    TableRunTimer timer(ticker, opened, std::nullopt);
    // Closed 2 * 3600 + 300 = 7500 seconds after opening, it shows 2:05:00 whatever the ticker's
    // time, and so needs no beat.
    TableRunTimer billed(ticker, opened, opened.addSecs(2 * 3600 + 300));
    EXPECT_EQ(timer.text(), "59:59");
    EXPECT_EQ(billed.text(), "2:05:00");
    EXPECT_EQ(ticker.listeners(), 1);  // only the running one
    // One beat moves the fake clock on by a second, from 3599 to 3600, which also crosses into the
    // format with hours.
    ticker.beat();
    EXPECT_EQ(timer.text(), "1:00:00");
    EXPECT_EQ(billed.text(), "2:05:00");

    timer.setTimes(opened.toTimeZone(QTimeZone("Asia/Kolkata")), std::nullopt);  // the same instant
    EXPECT_EQ(ticker.listeners(), 1);
    // Giving an end to a running timer must take it off the ticker. It was the last listener, so
    // the beat stops, and the text becomes the fixed span of 60 seconds.
    timer.setTimes(opened, opened.addSecs(60));
    EXPECT_FALSE(timer.running());
    EXPECT_FALSE(ticker.beating());
    EXPECT_EQ(timer.text(), "01:00");

    {
        // The opening lies ten seconds ahead, so the elapsed time is negative and shown as zero;
        // the timer still counts as running and starts the beat again. The inner block ends its
        // life before the last check.
        TableRunTimer early(ticker, QDateTime::fromMSecsSinceEpoch(ticker.nowMs() + 10'000), std::nullopt);
        EXPECT_EQ(early.text(), "00:00");  // another counter's clock runs ahead
        EXPECT_TRUE(ticker.beating());
    }
    EXPECT_FALSE(ticker.beating());  // the beat stops with the last running timer
}

}  // namespace
}  // namespace morvane
