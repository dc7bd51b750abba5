// The cart and a table's open session kept in step: what opening a table puts in the cart, what a
// change of the cart writes back and when, what the kitchen must take back, and the end of the
// session with its bill. Over the floor's real state holder and a scripted cart.
#include "features/restaurant/presentation/bloc/table_order_bridge.h"

#include <gtest/gtest.h>

#include <QHash>

#include "core/utils/timer_awaits.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/bloc/stored_bill_settling.h"
#include "features/restaurant/presentation/bloc/table_order_bridge_save.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/sale_test_shop.h"
#include "tests/support/scripted_table_cart.h"
#include "tests/support/started_task.h"
#include "tests/support/synced_stowbox.h"

namespace morvane {
namespace {

// The real floor, with a log of what the bridge asked of it.
class LoggedFloor final : public TableOrderFloor {
public:
    // Keeps a reference only, so the wrapped state holder must outlive this object; the fixture
    // declares `bloc` before `floor` for that.
    explicit LoggedFloor(RestaurantBloc& bloc) : m_bloc(bloc) {}
    const RestaurantState& state() const override { return m_bloc.state(); }
    const TableSession* currentSession(const QString& id) override { return m_bloc.currentSession(id); }
    // The event is copied into the log before it is moved on. In the other order the log would
    // keep a moved-from event. Tests that call `bloc.add` directly bypass the log, so it holds
    // only what came through this wrapper.
    void add(RestaurantEvent event) override {
        events.append(event);
        m_bloc.add(std::move(event));
    }

    // Picks the events of one type out of the logged variants, in the order they were sent, so a
    // test can check both count and content.
    template <class Event>
    QList<Event> sent() const {
        QList<Event> found;
        for (const RestaurantEvent& event : events)
            if (const Event* e = std::get_if<Event>(&event)) found.append(*e);
        return found;
    }

    // Emptied at the end of `open()`, so counts in a test start after the table was opened.
    QList<RestaurantEvent> events;

private:
    RestaurantBloc& m_bloc;
};

// The name is the id in capitals, so product("tea") is named "TEA" at 100 per "pcs". The unit
// matters to the save: a "kg" product keeps its fraction, while a "pcs" one is rounded.
Product product(const char* id, double price = 100, const char* unit = "pcs") {
    return {.id = id, .name = QString::fromLatin1(id).toUpper(), .price = price, .stock = 50,
            .category = "Food", .unit = unit};
}

// The cart's line id comes from the product alone, so two lines of one product with different
// notes share an id such as "c-tea". Cases with two such lines therefore show that they are told
// apart by something other than this id.
CartItem cartLine(const Product& p, double quantity, const char* note = "") {
    return {.lineId = QStringLiteral("c-") + p.id, .product = p, .quantity = quantity, .note = note};
}

// `sent` is the part of the quantity the kitchen already has on a ticket. The price is fixed at
// 100, so a catalogue product that should match such a line without an override needs that price
// too.
TableOrderLine orderLine(const char* lineId, const char* productId, double quantity, double sent,
                         const char* note = "") {
    return {.lineId = lineId, .productId = productId, .name = QString::fromLatin1(productId).toUpper(),
            .price = 100, .quantity = quantity, .kotSentQty = sent, .note = note, .category = "Food"};
}

// Each test starts with one open session on table tbl_1 and a bridge attached to a scripted cart.
// Time moves only when a test advances the fake timers, so what is still waiting can be checked
// exactly.
class TableOrderBridgeTest : public ::testing::Test {
protected:
    // The id is read right after the events are added, so this relies on the state holder handling
    // them before `add` returns. The session starts with two guests and the waiter Ravi, which
    // later tests compare against.
    void SetUp() override {
        bloc.add(LoadRestaurantFloor{});
        bloc.add(StartTableSession{"tbl_1", 2, "Ravi"});
        sessionId = *bloc.state().lastOpenedSessionId;
        bridge.attach(cart, floor);
    }

    // The session as the floor holds it now.
    const TableSession& session() const { return *bloc.state().sessionById(sessionId); }

    // Goes to the state holder directly instead of through `floor`, so preparing a session does
    // not count as a save by the bridge.
    void storeLines(QList<TableOrderLine> lines) {
        TableSession changed = session();
        changed.lines = std::move(lines);
        bloc.add(UpdateTableSession{changed});
    }

    // `loaded`: the cart the engine shows once it took the session's lines.
    void open(QList<CartItem> loaded = {}) {
        // Opening has two pauses. The first 20 ms lets the cleared cart settle and the lines go
        // in; the cart is then published while the fill still runs, so it is not taken for a
        // change by the waiter; the next 50 ms ends the fill.
        QCoro::Task<> opening = bridge.openSession(session());
        timers.advance(20);
        cart.publish(std::move(loaded));
        timers.advance(50);
        // A failed assertion here leaves only this helper, not the calling test, which then goes
        // on with a table that was not fully opened.
        ASSERT_TRUE(opening.isReady());
        // Only the floor's log is emptied. The events sent to the cart stay, and tests read them
        // after `open()` to see what the opening put there.
        floor.events.clear();
    }

    // The same filter as `LoggedFloor::sent`, over what the bridge asked of the cart.
    template <class Event>
    QList<Event> cartEvents() const {
        QList<Event> found;
        for (const BillingEvent& event : cart.events)
            if (const Event* e = std::get_if<Event>(&event)) found.append(*e);
        return found;
    }

    // The order of these members matters: each is built from those above it, from the storage
    // through the state holder to the bridge. They are destroyed in reverse, so the bridge goes
    // before the cart, the timers and the floor it refers to.
    test::SyncedStowbox db;
    RestaurantStore store{db.restaurantBoxes(), db.meta, db.clock, {}};
    RestaurantAuditLog audit{db.settings, db.clock, [] { return QStringLiteral("ravi"); }};
    RestaurantBloc bloc{{.store = store, .audit = audit, .clock = db.clock}};
    LoggedFloor floor{bloc};
    test::ScriptedTableCart cart;
    test::FakeTimerSource timers;
    // What the bridge finds when it looks up a stored product. An id left out acts as a product
    // that is no longer in the catalogue.
    QHash<QString, Product> catalogue;
    bool tokensOn = true;
    int tokensTaken = 0;
    int tokenWaitMs = 0;  // how long the shop's series takes to answer
    // Counts the ids handed to new order lines, so the first line a test creates is "new-1" and an
    // unexpected extra line shows up as "new-2".
    int lineIds = 0;
    // The callbacks read the fixture's fields at the time of the call, so a test can switch tokens
    // off or change the catalogue after the bridge was built.
    TableOrderBridge bridge{{.timers = timers,
                             .storedProduct = [this](const QString& id) -> std::optional<Product> {
                                 if (!catalogue.contains(id)) return std::nullopt;
                                 return catalogue.value(id);
                             },
                             .tokensEnabled = [this] { return tokensOn; },
                             .allocateToken = [this]() -> QCoro::Task<std::optional<QString>> {
                                 // With a wait of 0 the task finishes without pausing. Otherwise
                                 // the number is drawn after the pause, so `tokensTaken` rises
                                 // only once the series has answered.
                                 if (tokenWaitMs > 0) co_await pauseFor(timers, tokenWaitMs);
                                 co_return QString::number(++tokensTaken);
                             },
                             .newLineId = [this] { return QStringLiteral("new-%1").arg(++lineIds); }}};
    QString sessionId;
};

// The save waited 650 ms for the cart to settle: a tea the waiter saw on the table's order and a
// stop within that time came back gone.
TEST_F(TableOrderBridgeTest, EveryChangeOfTheCartIsInTheSessionAsTheCartShowsIt) {
    open();
    const Product tea = product("tea", 20);
    struct Step {
        const char* name;
        QList<CartItem> cart;
        double teas;
        qsizetype saves;  // in all, so far
    };
    // The third step publishes the same cart as the second, and the count of saves stays at 2: a
    // cart that changes nothing in the session causes no write.
    const Step kSteps[] = {{"a tea added", {cartLine(tea, 1)}, 1, 1},
                           {"a second tea on its line", {cartLine(tea, 2)}, 2, 2},
                           {"the cart shown again as it was", {cartLine(tea, 2)}, 2, 2}};
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        cart.publish(step.cart);
        EXPECT_EQ(timers.pendingCount(), 0) << "nothing is held back for later";
        EXPECT_EQ(floor.sent<UpdateTableSession>().size(), step.saves);
        ASSERT_EQ(session().lines.size(), 1);
        EXPECT_EQ(session().lines[0].quantity, step.teas);
        // The id given at the first save is kept when the quantity goes from 1 to 2, so the line
        // is continued and not replaced by a new one.
        EXPECT_EQ(session().lines[0].lineId, "new-1");
    }
}

TEST_F(TableOrderBridgeTest, OpeningATableFillsTheCartFromItsSession) {
    catalogue.insert("tea", product("tea", 20));
    catalogue.insert("dosa", product("dosa", 80));
    TableSession changed = session();
    // One line for each way a price is settled: tea at the catalogue's 20, dosa at 95 against the
    // catalogue's 80, and a product the catalogue does not have.
    changed.lines = {orderLine("l1", "tea", 2, 2), orderLine("l2", "dosa", 0.4, 0), orderLine("l3", "gone", 1, 1)};
    changed.lines[0].price = 20;
    changed.lines[1].price = 95;  // chosen modifiers
    changed.lines[1].discountPercent = 10;
    changed.lines[2].price = 55;
    changed.discountType = "percent";
    changed.discountValue = 10;
    changed.gstPercent = 5;
    // With no customer name on the session, the cart gets the table's own name, which is checked
    // below as "Table 1".
    changed.customerName = "";
    changed.customerGstin = "27AAAAA0000A1Z5";
    changed.isHeld = true;
    bloc.add(UpdateTableSession{changed});
    // Puts the session on hold, so that opening it has to send `ResumeHeldSession`.
    bloc.add(HoldTableSession{sessionId});

    QCoro::Task<> opening = bridge.openSession(session());
    ASSERT_EQ(cart.events.size(), 1);  // the cart is cleared, then given a moment
    EXPECT_TRUE(std::holds_alternative<ClearCartEvent>(cart.events[0]));
    // Ends the pause after clearing; the lines, discount, tax and customer are sent to the cart
    // only now.
    timers.advance(20);
    const QList<AddProductToCartEvent> added = cartEvents<AddProductToCartEvent>();
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(added[0].product, catalogue["tea"]);
    EXPECT_EQ(added[0].priceOverride, std::nullopt) << "the catalogue's price needs no override";
    EXPECT_EQ(added[1].quantity, 0.4);
    EXPECT_EQ(added[1].priceOverride, 95);
    EXPECT_EQ(added[1].discountPercent, 10);
    // An ordered line must come back even when stock has run out since, so each one is added with
    // the stock check lifted.
    for (const AddProductToCartEvent& a : added) EXPECT_TRUE(a.beyondStock);
    // For a product missing from the catalogue the bridge builds one from the order line. It
    // carries the line's price of 55, so no override is needed, and a stock of 9999.
    const Product& standIn = added[2].product;
    EXPECT_EQ(standIn.id, "gone");
    EXPECT_EQ(standIn.price, 55);
    EXPECT_EQ(standIn.category, "Menu");
    EXPECT_EQ(standIn.stock, 9999);
    EXPECT_EQ(added[2].priceOverride, std::nullopt);
    EXPECT_EQ(cartEvents<SetDiscountEvent>(), (QList<SetDiscountEvent>{{DiscountType::percent, 10}}));
    EXPECT_EQ(cartEvents<SetGstPercentEvent>(), (QList<SetGstPercentEvent>{{5}}));
    EXPECT_EQ(cartEvents<SetCustomerEvent>(), (QList<SetCustomerEvent>{{"Table 1", ""}}));
    EXPECT_EQ(cartEvents<SetCustomerGstinEvent>(), (QList<SetCustomerGstinEvent>{{"27AAAAA0000A1Z5"}}));

    // What the cart publishes while it is being filled is not written back.
    cart.publish({cartLine(catalogue["tea"], 2)});
    EXPECT_EQ(timers.pendingCount(), 1);  // only the fill's own pause
    timers.advance(50);
    EXPECT_TRUE(opening.isReady());
    EXPECT_EQ(floor.sent<ResumeHeldSession>(), (QList<ResumeHeldSession>{{sessionId}}));
    EXPECT_FALSE(session().isHeld);
    EXPECT_EQ(bridge.activeSession()->tableLabel, "T1");
    EXPECT_EQ(bridge.activeSession()->waiterName, "Ravi");
}

TEST_F(TableOrderBridgeTest, AnUnknownDiscountNameOpensWithoutADiscount) {
    TableSession changed = session();
    // A name that matches no discount type becomes `none`. The value of 30 is still passed along,
    // but with that type.
    changed.discountType = "coupon";
    changed.discountValue = 30;
    bloc.add(UpdateTableSession{changed});
    open();
    EXPECT_EQ(cartEvents<SetDiscountEvent>(), (QList<SetDiscountEvent>{{DiscountType::none, 30}}));
}

// A weighed item, a lowered and a removed sent line, a changed note and a second note of one
// product, each written into the session by one save.
TEST(TableOrderSaveTest, CartLinesContinueOrderLinesAndWhatTheKitchenLosesIsTakenBack) {
    // Paneer is sold by "kg" and the others by "pcs", which is what separates the rounding case
    // from the one that keeps 0.4.
    const Product tea = product("tea", 20), dosa = product("dosa", 80), paneer = product("paneer", 300, "kg");
    struct Case {
        const char* name;
        QList<TableOrderLine> stored;
        QList<CartItem> cart;
        QList<TableOrderLine> expected;  // lineId, productId, quantity, sent and note are compared
        QList<KotTicketLine> voids;      // lineId and quantity
    };
    // A void is what was sent minus what the cart still holds. With 3 teas sent and 1 left, the
    // line becomes quantity 1, sent 1, and 2 are taken back. Removing both tea (2 sent) and dosa
    // (0 sent) voids only the tea. In the last case the tea without a note matches l2 exactly and
    // takes it first, so "jaggery" gets the remaining l1 along with its sent quantity of 1.
    const Case cases[] = {
        {"a counted quantity is rounded", {}, {cartLine(tea, 2.6)}, {orderLine("new-1", "tea", 3, 0)}, {}},
        {"a weighed quantity keeps its thousandths", {}, {cartLine(paneer, 0.4)},
         {orderLine("new-1", "paneer", 0.4, 0)}, {}},
        {"lowered below what was sent", {orderLine("l1", "tea", 3, 3)}, {cartLine(tea, 1)},
         {orderLine("l1", "tea", 1, 1)}, {{.lineId = "l1", .quantity = 2}}},
        {"a weighed line lowered", {orderLine("l1", "paneer", 0.75, 0.75)}, {cartLine(paneer, 0.5)},
         {orderLine("l1", "paneer", 0.5, 0.5)}, {{.lineId = "l1", .quantity = 0.25}}},
        {"removed after it was sent", {orderLine("l1", "tea", 2, 2), orderLine("l2", "dosa", 1, 0)}, {},
         {}, {{.lineId = "l1", .quantity = 2}}},
        {"a changed note keeps the line and what was sent", {orderLine("l1", "tea", 2, 2, "less sugar")},
         {cartLine(tea, 2, "no sugar")}, {orderLine("l1", "tea", 2, 2, "no sugar")}, {}},
        {"a second note of a product is a new line", {orderLine("l1", "tea", 2, 2)},
         {cartLine(tea, 2), cartLine(tea, 1, "extra hot")},
         {orderLine("l1", "tea", 2, 2), orderLine("new-1", "tea", 1, 0, "extra hot")}, {}},
        {"an unchanged note keeps its line before a changed one takes any",
         {orderLine("l1", "tea", 1, 1, "less sugar"), orderLine("l2", "tea", 2, 2)},
         {cartLine(tea, 1, "jaggery"), cartLine(tea, 2)},
         {orderLine("l1", "tea", 1, 1, "jaggery"), orderLine("l2", "tea", 2, 2)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts for each case, so new lines are numbered from "new-1" whatever ran before.
        int ids = 0;
        const TableOrderSave save =
            tableOrderSave(TableSession{.lines = c.stored}, BillingState{.cartItems = c.cart}, {}, {},
                           [&] { return QStringLiteral("new-%1").arg(++ids); });
        // Checked with ASSERT because the loop below indexes both lists by the expected size.
        ASSERT_EQ(save.session.lines.size(), c.expected.size());
        for (qsizetype i = 0; i < c.expected.size(); ++i) {
            const TableOrderLine& got = save.session.lines[i];
            const TableOrderLine& want = c.expected[i];
            EXPECT_EQ(got.lineId, want.lineId);
            EXPECT_EQ(got.productId, want.productId);
            EXPECT_DOUBLE_EQ(got.quantity, want.quantity);
            EXPECT_DOUBLE_EQ(got.kotSentQty, want.kotSentQty);
            EXPECT_EQ(got.note, want.note);
        }
        ASSERT_EQ(save.voidLines.size(), c.voids.size());
        for (qsizetype i = 0; i < c.voids.size(); ++i) {
            EXPECT_EQ(save.voidLines[i].lineId, c.voids[i].lineId);
            EXPECT_DOUBLE_EQ(save.voidLines[i].quantity, c.voids[i].quantity);
        }
    }
}

TEST(TableOrderSaveTest, ALineKeepsItsChargedPriceAndDiscountAndTheCatalogueDetails) {
    Product dosa = product("dosa", 80);
    dosa.hsnCode = "2106";
    dosa.gstRate = 5;
    CartItem line = cartLine(dosa, 1, "ghee");
    // Three prices compete here: 80 in the catalogue, 100 on the stored line and 95 charged in the
    // cart. The charged one must win, while name, tax code and category follow the product.
    line.priceOverride = 95;
    line.discountPercent = 10;
    BillingState sale{.cartItems = {line}, .discountType = DiscountType::flat, .discountValue = 20,
                      .customerName = "Asha", .customerMobile = "98765"};
    TableOrderLine old = orderLine("l1", "dosa", 1, 1, "ghee");
    old.name = "Old name";
    // An empty waiter name and a guest count of 0 mean that nothing is known, so the session's own
    // "Ravi" and 4 guests stay.
    const TableOrderSave save = tableOrderSave(TableSession{.guestCount = 4, .waiterName = "Ravi", .lines = {old}}, sale,
                                               {.waiterName = "", .guestCount = 0}, {}, [] { return QString(); });
    const TableOrderLine& kept = save.session.lines.at(0);
    EXPECT_EQ(kept.price, 95);
    EXPECT_EQ(kept.discountPercent, 10);
    EXPECT_EQ(kept.name, "DOSA");
    EXPECT_EQ(kept.hsnCode, "2106");
    EXPECT_EQ(kept.category, "Food");
    EXPECT_EQ(save.session.discountType, "flat");
    EXPECT_EQ(save.session.customerName, "Asha");
    EXPECT_EQ(save.session.waiterName, "Ravi");
    EXPECT_EQ(save.session.guestCount, 4);
}

TEST_F(TableOrderBridgeTest, ALineTheCartWouldNotTakeBackStaysInTheSession) {
    catalogue.insert("tea", product("tea", 100));
    // Both lines were sent to the kitchen, so a dosa wrongly taken as removed would also show up
    // as a void.
    storeLines({orderLine("l1", "tea", 2, 2), orderLine("l2", "dosa", 1, 1)});
    QCoro::Task<> opening = bridge.openSession(session());
    timers.advance(20);
    cart.publish({cartLine(catalogue["tea"], 2)});  // the dosa was refused
    timers.advance(50);
    ASSERT_TRUE(opening.isReady());

    // This cart has no dosa, just as if the waiter had deleted it. Because the dosa was already
    // absent when the fill ended, the bridge keeps it and writes only the tea's change from 2 to
    // 3.
    cart.publish({cartLine(catalogue["tea"], 3)});
    ASSERT_EQ(session().lines.size(), 2);
    EXPECT_EQ(session().lines[0].quantity, 3);
    // Compares the whole line, so its sent quantity, note and price must be untouched too.
    EXPECT_EQ(session().lines[1], orderLine("l2", "dosa", 1, 1));
    EXPECT_TRUE(floor.sent<VoidSentLines>().isEmpty());
}

TEST_F(TableOrderBridgeTest, ASavedLoweredLineSendsTheKitchenWhatItTakesBack) {
    catalogue.insert("tea", product("tea", 100));
    storeLines({orderLine("l1", "tea", 3, 3)});
    open({cartLine(catalogue["tea"], 3)});
    // Lowers a line of 3 sent teas to 1. The session is written at once, before any flush is asked
    // for.
    cart.publish({cartLine(catalogue["tea"], 1)});
    EXPECT_EQ(session().lines.at(0).quantity, 1);
    // The flush comes after a save that already took the lowered quantity in, so it must find
    // nothing more to void.
    QCoro::Task<> flushing = bridge.flushPendingSave();
    const QList<VoidSentLines> voids = floor.sent<VoidSentLines>();
    ASSERT_EQ(voids.size(), 1);
    EXPECT_EQ(voids[0].sessionId, sessionId);
    EXPECT_EQ(voids[0].lines, (QList<KotTicketLine>{{.lineId = "l1", .productId = "tea", .name = "TEA", .quantity = 2,
                                                     .category = "Food"}}));
    // The flush still has a short pause of its own after the events went out, so callers have to
    // await it and cannot count on it being done at once.
    EXPECT_FALSE(flushing.isReady());
    timers.advance(40);
    EXPECT_TRUE(flushing.isReady());
    EXPECT_EQ(timers.pendingCount(), 0);
    EXPECT_EQ(floor.sent<VoidSentLines>().size(), 1) << "the flush took the two teas back a second time";
}

TEST_F(TableOrderBridgeTest, ASessionBilledMeanwhileIsLeftAsItIs) {
    open();
    // Closes the session behind the bridge's back, as another path of the program could. The
    // bridge still holds it as active and must look at the floor's status before it writes.
    bloc.add(CloseSessionAfterBill{sessionId, "b1", "INV-1", 0});
    floor.events.clear();
    cart.publish({cartLine(product("tea"), 1)});
    EXPECT_TRUE(floor.events.isEmpty());
    EXPECT_TRUE(session().lines.isEmpty());
}

TEST_F(TableOrderBridgeTest, ABillSavedForTheSessionClosesItAndLaterCartChangesAreIgnored) {
    open();
    cart.publish({cartLine(product("tea"), 1)});
    ASSERT_EQ(floor.sent<UpdateTableSession>().size(), 1);
    // The answer tells the caller that the floor really shows the session billed, not merely that
    // the close was asked for.
    EXPECT_TRUE(bridge.onBillCompleted(Bill{.id = "b1", .billNo = "INV-9", .dueAmount = 0}))
        << "the floor shows the session closed on its bill";
    EXPECT_EQ(floor.sent<CloseSessionAfterBill>(), (QList<CloseSessionAfterBill>{{sessionId, "b1", "INV-9", 0}}));
    EXPECT_EQ(session().status, TableSessionStatus::billed);
    // Forgetting the session is what keeps the next cart change out of it. The one tea must remain
    // in the billed session once the cart is emptied.
    EXPECT_FALSE(bridge.activeSession());
    cart.publish({});  // the cart emptied after the bill
    EXPECT_EQ(timers.pendingCount(), 0);
    EXPECT_EQ(floor.sent<UpdateTableSession>().size(), 1);
    EXPECT_EQ(session().lines.size(), 1) << "the emptied cart was written into the billed session";
}

// A stop kept a saved bill from closing its session, and the replay of the bill's journal closed
// it on the stored floor, beside the floor's holder, while the cart still held the session: the
// next save of the cart would have billed it a second time.
TEST_F(TableOrderBridgeTest, ASessionClosedOnItsStoredBillBesideTheFloorsHolderCannotBeBilledAgain) {
    open();
    EXPECT_TRUE(bridge.canBill(sessionId));
    // Writes to the store only; the state holder is not told by this test. Before that the same
    // session could be billed, as the line above checks.
    ASSERT_TRUE(closeSessionOfStoredBill(store, db.clock, Bill{.id = "b1", .billNo = "INV-1", .sessionId = sessionId}));
    EXPECT_FALSE(bridge.canBill(sessionId));
    // The test never reloads the floor, yet after `canBill` the holder shows the session as billed
    // on "b1", so the screen agrees with the refusal.
    EXPECT_EQ(session().status, TableSessionStatus::billed);
    EXPECT_EQ(session().billId, std::optional<QString>("b1"));
}

TEST_F(TableOrderBridgeTest, TokenNumbers) {
    // With tokens off the answer is empty and no number is drawn, which is why the next one is
    // "1".
    tokensOn = false;
    EXPECT_EQ(test::finish(bridge.ensureTokenNo()), "");
    tokensOn = true;
    EXPECT_EQ(test::finish(bridge.ensureTokenNo()), "1") << "a counter sale gets a token too";
    // With no table open there is no session to store the token on, so the floor gets no event.
    EXPECT_TRUE(floor.events.isEmpty());

    open();
    EXPECT_EQ(bridge.activeTokenNo(), "");
    // The counter sale used "1", so the session draws "2" and stores it. Asking again returns the
    // stored token without a draw, which leaves `tokensTaken` at 2.
    EXPECT_EQ(test::finish(bridge.ensureTokenNo()), "2");
    EXPECT_EQ(session().tokenNo, "2");
    EXPECT_EQ(test::finish(bridge.ensureTokenNo()), "2") << "the session keeps its token";
    EXPECT_EQ(bridge.activeSession()->tokenNo, "2");
    EXPECT_EQ(tokensTaken, 2);
}

TEST_F(TableOrderBridgeTest, ABillWhoseTokenWasStillBeingDrawnWhenTheKitchenTicketGaveOneTakesTheTicketsToken) {
    open();
    // Set after opening and before the token is asked for, so the request is still waiting when
    // the ticket's token arrives.
    tokenWaitMs = 500;
    test::StartedTask<QString> billing(bridge.ensureTokenNo());
    // Sent past the log, so a `SetSessionTokenNo` found there later could only have come from the
    // bridge.
    bloc.add(SetSessionTokenNo{sessionId, "C39F-004"});  // the first ticket's token, already printed
    timers.advance(tokenWaitMs);
    // The series does answer after 500 ms, but the bridge looks at the session again after the
    // wait. The token already there wins and the drawn number is not used.
    EXPECT_EQ(billing.result(), "C39F-004");
    EXPECT_EQ(session().tokenNo, "C39F-004");
    EXPECT_TRUE(floor.sent<SetSessionTokenNo>().isEmpty()) << "the bill tried to give the order another token";
}

TEST_F(TableOrderBridgeTest, ClearingOrDisposingForgetsTheSessionWithoutTouchingIt) {
    open();
    // The bridge stays attached to the cart and still sees its changes, but has no session to
    // write them into.
    bridge.clearActive();
    cart.publish({cartLine(product("tea"), 1)});
    EXPECT_TRUE(floor.events.isEmpty());
    EXPECT_FALSE(bridge.activeSessionId());

    // The session was left open on the floor, so the same one can be opened again.
    open();
    // Goes further than `clearActive`: the bridge also lets go of the cart, which is why
    // `isAttached` turns false.
    bridge.dispose();
    EXPECT_FALSE(bridge.isAttached());
    cart.publish({cartLine(product("tea"), 1)});
    EXPECT_EQ(timers.pendingCount(), 0);
    EXPECT_FALSE(bridge.activeSession());
}

// The floor changed the waiter and guests of the open table: the next save of the cart used to
// write the ones the table was opened with back over them.
TEST_F(TableOrderBridgeTest, AWaiterChangedOnTheFloorSurvivesTheNextCartSave) {
    open();
    // Tells the bridge first and the floor second, the same order
    // `FloorActionHandler::editWaiterGuests` uses, because each save writes the waiter and guests
    // the bridge remembers.
    bridge.setActiveWaiterGuests("Asha", 5);
    bloc.add(ChangeWaiterGuests{sessionId, "Asha", 5});
    cart.publish({cartLine(product("tea"), 1)});
    ASSERT_EQ(floor.sent<UpdateTableSession>().size(), 1);
    EXPECT_EQ(session().waiterName, "Asha");
    EXPECT_EQ(session().guestCount, 5);
    EXPECT_EQ(bridge.activeSession()->waiterName, "Asha");

    bridge.clearActive();
    bridge.setActiveWaiterGuests("Ravi", 1);  // no table is open: nothing to follow
    EXPECT_FALSE(bridge.activeSession());
}

// With the real sale engine: a line dearer than the catalogue for its modifiers, with a discount,
// of an item sold out since it was ordered, comes back as it was and is saved back the same.
TEST_F(TableOrderBridgeTest, TheSaleEngineTakesBackAnOrderedLineAsItWasCharged) {
    test::SaleTestShop shop;
    // Together with a stock of 0 this makes the engine refuse an ordinary sale of the dosa, so the
    // line can only come back through the lifted stock check.
    shop.orders().allowOversell = false;
    const Product dosa = shop.stored("dosa", 0, 80);
    catalogue.insert("dosa", dosa);
    TableOrderLine ordered = orderLine("l1", "dosa", 2, 2, "ghee");
    ordered.price = 95;
    ordered.discountPercent = 10;
    storeLines({ordered});
    // Replaces the scripted cart with the real engine and hands over the state holder itself, so
    // `floor` logs nothing in this test.
    bridge.attach(shop.bloc(), bloc);

    QCoro::Task<> opening = bridge.openSession(session());
    // Long enough for both pauses of the opening, since the real engine publishes its state
    // without help from the test.
    timers.advance(100);
    ASSERT_TRUE(opening.isReady());
    ASSERT_EQ(shop.state().cartItems.size(), 1) << shop.state().error.value_or("").toStdString();
    const CartItem& line = shop.state().cartItems[0];
    EXPECT_EQ(line.priceOverride, 95);
    EXPECT_EQ(line.discountPercent, 10);
    EXPECT_EQ(line.quantity, 2);

    QCoro::Task<> flushing = bridge.flushPendingSave();
    timers.advance(40);
    // A full round trip: 95 and not the catalogue's 80, still on line l1. The sent quantity stays
    // 2, so the kitchen would not be asked to cook the line again.
    const TableOrderLine& saved = session().lines.at(0);
    EXPECT_EQ(saved.lineId, "l1");
    EXPECT_EQ(saved.price, 95);
    EXPECT_EQ(saved.discountPercent, 10);
    EXPECT_EQ(saved.kotSentQty, 2);
}

}  // namespace
}  // namespace morvane
