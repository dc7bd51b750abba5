// The bill history and the bill return as the app's router opens them, over the app's own services:
// every action of a card's menu, one after another on one history page, each answered on the
// screen it opens as a person answers it.
#include "features/order/presentation/order_routes.h"

#include <QFuture>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPromise>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <qcoro/qcorofuture.h>

#include <optional>

#include "config/routes/app_router_slot.h"
#include "core/app_services.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/order/domain/credit_note.h"
#include "features/order/domain/order_repository.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/order/presentation/pages/order_history_page.h"
#include "features/order/presentation/widgets/bill_card_delegate.h"
#include "features/order/presentation/widgets/bill_list_model.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/temp_shop_database.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

class OrderRoutesTest : public ::testing::Test {
protected:
    OrderRoutesTest() {
        test::needApplication();
        server.becomeBackOffice();
        // The locator has to be filled before the history page is built, because historyPage calls
        // sale() while building and that fetches the BillingBloc from it.
        initServiceLocator(locator, services);
        RouteTable routes;
        for (RouteDefinition& route : orderRoutes(routeServices())) routes.shell.push_back(std::move(route));
        slot.configure(std::move(routes), {}, nullptr, QStringLiteral("/orders"));
        // With the router's view inside `window`, findChild on the window reaches the pages the
        // router shows.
        slot.router().view()->setParent(&window);
        window.resize(1440, 900);
        slot.router().view()->resize(window.size());
        window.show();
        settle();
    }
    // Members are destroyed last to first, so `window` goes before `slot`; a view still parented
    // to it would be deleted as its child while the slot's router still refers to it.
    ~OrderRoutesTest() override { slot.router().view()->setParent(nullptr); }

    // The manager's PIN is granted at once, so a void runs on to its confirmation. Scanning and
    // preview are left empty, as no test here uses them.
    OrderRouteServices routeServices() {
        return {.holders = holders,
                .clock = services.clock,
                .sale = [this]() -> SaleInProgress& { return locator.get<BillingBloc>(); },
                .requireManagerPin = [](QWidget*, QString) -> QCoro::Task<bool> { co_return true; },
                .pushForResult = {},
                .openPreview = {},
                .pullPhase = nullptr,
                .store = [this]() -> OrderRepository& { return store(); },
                .salePricing = [] { return SalePricing{}; },
                .popWith = [this](std::any result) { slot.pop(std::move(result)); },
                // The counter an edit opens is not in this table: where it went is kept instead.
                .navigation = {.go = [this](const QString& location) { wentTo << location; },
                               .canPop = [this] { return slot.router().canPop(); },
                               .pop = [this] { slot.pop(); },
                               .push = [this](const QString& location, std::any extra, std::function<void()> closed) {
                                   // The slot reports a result when the page closes, but the
                                   // page's callback takes none, so it is dropped. The check
                                   // matters because calling an empty std::function throws.
                                   slot.push(location, std::move(extra),
                                             [closed](const std::any&) { if (closed) closed(); });
                               }},
                .untilStockReadsStand = [this]() -> QCoro::Task<> {
                    // `stockReads` is looked at when a void or a return asks, not when the routes
                    // are made, so a test can set it later. Without one the task ends without
                    // waiting.
                    if (stockReads) co_await *stockReads;
                }};
    }
    OrderRepository& store() { return locator.get<OrderRepository>(); }
    // Handling one event may post another, hence several passes. processEvents leaves deferred
    // deletions alone, so they are sent explicitly; otherwise findChild could still find the
    // fields of a page already closed.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Stores a cash bill of three teas at 20, 60 in all. The age decides its place in the list,
    // newest first: 4 minutes ago is 240 seconds back and sorts below 1 minute ago.
    void sell(const QString& id, qint64 minutesAgo) {
        const Bill bill{.id = id,
                        .billNo = id,
                        .createdAt = QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                        .items = {{.productId = "custom-1", .name = "Tea", .price = 20, .quantity = 3}},
                        .subtotal = 60,
                        .total = 60,
                        .cashAmount = 60};
        ASSERT_TRUE(store().saveBill(bill));
    }
    OrderHistoryPage* history() { return window.findChild<OrderHistoryPage*>(); }
    // Opens the menu of the bill's card and picks the entry.
    void pick(const QString& billNo, const char* entry) {
        auto* list = history()->findChild<QListView*>(QStringLiteral("order_history_list"));
        const QList<Bill>& bills = history()->cards().bills();
        // The bill's position in bills() doubles as the model's row, which holds only while the
        // two keep the same order.
        const auto card = std::find_if(bills.begin(), bills.end(), [&](const Bill& b) { return b.billNo == billNo; });
        ASSERT_NE(card, bills.end()) << billNo.toStdString();
        // visualRect answers in viewport coordinates, so the click below goes to the viewport and
        // not to the list itself. Nothing scrolls to the row first: the card has to be in view
        // already.
        const QRect row = list->visualRect(list->model()->index(static_cast<int>(card - bills.begin()), 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, BillCardDelegate::menuButtonRect(row).center());
        auto* menu = history()->findChild<QMenu*>(QStringLiteral("order_card_menu"));
        ASSERT_NE(menu, nullptr);
        auto* action = menu->findChild<QAction*>(QLatin1String(entry));
        ASSERT_NE(action, nullptr) << entry;
        // trigger() runs the entry's handler without a click and leaves the popup open, so the
        // menu is closed by hand before the next step clicks elsewhere.
        action->trigger();
        menu->close();
        settle();
    }
    // Presses the destructive button of the confirmation that covers the window.
    void confirm() {
        QPushButton* button = nullptr;
        // The confirmation may need some turns of the event loop to appear, so it is polled for.
        // The lambda also leaves the button found in `button` for the click.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return (button = window.findChild<QPushButton*>(QStringLiteral("confirmDestructiveButton"))) != nullptr;
        }));
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // An id the store does not hold gives a default Bill; items.value(0) on it is then a default
    // item, not an access out of range.
    Bill stored(const QString& id) { return store().getBillById(id).value_or(Bill{}); }

    test::FakeBackOffice server;  // where the bill store's sync would go; nothing leaves the machine
    test::TempShopDatabase database;
    AppServices services{nullptr};
    // `holders` is built on `locator`, and the routes in `slot` refer to `holders`. Keep this
    // order, so that destruction in reverse lets go of each user before what it uses.
    ServiceLocator locator;
    RootStateHolders holders{locator};
    AppRouterSlot slot;
    QWidget window;
    QStringList wentTo;
    // What a void or a return waits for, as the makings after an update keep it waiting; none:
    // nothing.
    std::optional<QFuture<void>> stockReads;
};

TEST_F(OrderRoutesTest, EveryActionOfTheCardMenuRunsOneAfterAnotherOnOnePage) {
    // INV-4 is the newest and heads the list; INV-1, four minutes old, ends it. The front() and
    // back() checks below rely on that.
    for (const auto& [id, minutesAgo] : {std::pair{"INV-1", 4}, {"INV-2", 3}, {"INV-3", 2}, {"INV-4", 1}}) sell(id, minutesAgo);
    holders.orderBloc().add(LoadOrders{false});
    settle();
    OrderHistoryPage* page = history();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->cards().bills().size(), 4);

    // A return saved on one bill...
    pick("INV-1", "order_menu_return");
    auto* quantity = window.findChild<QLineEdit*>(QStringLiteral("bill_return_qty_0"));
    ASSERT_NE(quantity, nullptr);
    QTest::keyClicks(quantity, "1");
    // PrimaryButton wraps the real push button, so the click has to go to the inner one.
    QTest::mouseClick(window.findChild<PrimaryButton*>(QStringLiteral("bill_return_submit"))->button(), Qt::LeftButton);
    settle();
    ASSERT_EQ(history(), page) << "the history under the return is the same page";
    EXPECT_EQ(stored("INV-1").items.value(0).returnedQty, 1);
    ASSERT_EQ(page->cards().bills().size(), 5) << "its credit note is listed at once";
    // The credit note is made now, later than INV-4 of a minute ago, so it comes first, and INV-1
    // is still last.
    EXPECT_TRUE(isCreditNote(page->cards().bills().front()));
    EXPECT_EQ(page->cards().bills().back().items.value(0).returnedQty, 1) << "and the bill shows its return";

    // ...then another voided from its card, confirmed on the page that covers the window...
    pick("INV-2", "order_menu_void");
    confirm();
    EXPECT_TRUE(stored("INV-2").isVoided);

    // ...another opened for editing...
    pick("INV-3", "order_menu_edit");
    // `go` only records the location, so the history stays on screen and the next card can be
    // picked from it.
    EXPECT_EQ(wentTo, QStringList{"/billing?edit=INV-3"});
    EXPECT_EQ(locator.get<BillingBloc>().editingBillId(), std::optional<QString>("INV-3"));

    // ...and the last deleted, which voids it.
    pick("INV-4", "order_menu_delete");
    confirm();
    EXPECT_TRUE(stored("INV-4").isVoided);
    EXPECT_EQ(history(), page);
    // The four bills sold and the one credit note: a voided or deleted bill stays in the list.
    EXPECT_EQ(page->cards().bills().size(), 5);
}

// Each case holds the reads back with an unfinished promise, asks for the action, checks that
// nothing was written, then finishes the promise and waits for the write.
TEST_F(OrderRoutesTest, AVoidOrAReturnWaitsForItsReadsWithTheWindowLiveAndGoesOnOnceTheyStand) {
    const auto returnOne = [this](const char* billNo) {
        pick(billNo, "order_menu_return");
        auto* quantity = window.findChild<QLineEdit*>(QStringLiteral("bill_return_qty_0"));
        ASSERT_NE(quantity, nullptr);
        QTest::keyClicks(quantity, "1");
        QTest::mouseClick(window.findChild<PrimaryButton*>(QStringLiteral("bill_return_submit"))->button(),
                          Qt::LeftButton);
        settle();
    };
    // `ask` takes the action as far as a person can, through its confirmation or submit button;
    // `done` tells from the stored bill whether it was carried out.
    const struct {
        const char* billNo;
        const char* action;
        std::function<void()> ask;
        std::function<bool(const Bill&)> done;
    } cases[] = {
        {"INV-1", "a void from the card",
         [&] {
             pick("INV-1", "order_menu_void");
             confirm();
         },
         [](const Bill& bill) { return bill.isVoided; }},
        {"INV-2", "a delete from the card",
         [&] {
             pick("INV-2", "order_menu_delete");
             confirm();
         },
         [](const Bill& bill) { return bill.isVoided; }},
        {"INV-3", "a return", [&] { returnOne("INV-3"); },
         [](const Bill& bill) { return bill.items.value(0).returnedQty == 1; }},
    };
    for (const auto& [billNo, minutesAgo] : {std::pair{"INV-1", 3}, {"INV-2", 2}, {"INV-3", 1}}) sell(billNo, minutesAgo);
    holders.orderBloc().add(LoadOrders{false});
    settle();
    for (const auto& [billNo, action, ask, done] : cases) {
        SCOPED_TRACE(action);
        QPromise<void> reads;
        reads.start();
        // Set before ask(), since the action takes up whichever future is here when it comes to
        // wait.
        stockReads = reads.future();
        ask();
        // ask() has already let the events run, so an action that did not wait would have shown in
        // the store by now. That ask() returned at all shows the wait does not block the window's
        // thread.
        EXPECT_FALSE(done(stored(billNo))) << "it read the stock before its reads stood";
        reads.finish();
        // Finishing the promise does not mean the action has run by the next line, as it may go on
        // through the event loop; the store is polled for up to 10 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done(stored(billNo)); }, 10'000));
        stockReads.reset();
    }
}

}  // namespace
}  // namespace morvane
