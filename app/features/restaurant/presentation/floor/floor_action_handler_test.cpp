// Every table action of the floor as one table: the floor and the scripted answers of its
// questions and of the manager's PIN, against the events sent, the messages shown, the screens
// opened and what the cart was told.
#include "features/restaurant/presentation/floor/floor_action_handler.h"

#include <gtest/gtest.h>

#include <memory>

#include "features/restaurant/presentation/bloc/restaurant_owner.h"
#include "features/restaurant/presentation/floor/floor_prompts.h"
#include "tests/support/fake_floor_bridge.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

// Events are only written down: add() and request() leave `current` as it was. The state an event
// leads to exists only in the value request() returns, so a handler that read state() after a
// start would not find the new session there.
class ScriptedFloor final : public RestaurantOwner {
public:
    const RestaurantState& state() const override { return current; }
    void add(RestaurantEvent event) override { events.append(std::move(event)); }
    QCoro::Task<RestaurantState> request(RestaurantEvent event) override {
        // Appended as a copy, because `answer` still reads the event on the next line.
        events.append(event);
        co_return answer ? answer(event) : current;
    }

    RestaurantState current;
    // Left empty, request() hands back `current` unchanged.
    std::function<RestaurantState(const RestaurantEvent&)> answer;
    QList<RestaurantEvent> events;
};

// The answers of one case; what was asked is written down.
struct Script {
    // An answer left unset stands for a cancelled question, while `release` and `pin` say yes
    // unless told otherwise. A case therefore names only the answers that matter to it.
    std::optional<SeatingAnswer> seating{};
    bool release = true;
    std::optional<QString> notes{};
    std::optional<QString> pickedTable{};
    std::optional<SplitAnswer> split{};
    bool pin = true;
    std::optional<QString> active{};  // the bridge's active session
};

// Plays the user: each question returns its scripted answer at once. Only the start, release,
// transfer and merge questions are noted in `asked`, which run() does not empty, so it grows over
// several runs in one test.
class ScriptedPrompts final : public FloorPrompts {
public:
    QCoro::Task<std::optional<SeatingAnswer>> promptStart(DiningTable table, QString waiterName) override {
        asked << QStringLiteral("start ") + table.id + " " + waiterName;
        co_return ask(script.seating);
    }
    QCoro::Task<bool> confirmRelease(DiningTable, bool hasOrder) override {
        asked << (hasOrder ? QStringLiteral("release an order") : QStringLiteral("release"));
        co_return ask(script.release);
    }
    QCoro::Task<std::optional<QString>> editNotes(TableSession) override { co_return ask(script.notes); }
    QCoro::Task<std::optional<SeatingAnswer>> editWaiterGuests(TableSession) override { co_return ask(script.seating); }
    QCoro::Task<std::optional<QString>> pickTransfer(DiningTable, QList<DiningTable> candidates) override {
        asked << QStringLiteral("transfer to %1 tables").arg(candidates.size());
        co_return ask(script.pickedTable);
    }
    QCoro::Task<std::optional<QString>> pickMerge(DiningTable, QList<DiningTable> candidates) override {
        asked << QStringLiteral("merge of %1 tables").arg(candidates.size());
        co_return ask(script.pickedTable);
    }
    QCoro::Task<std::optional<SplitAnswer>> pickSplit(TableSession, QList<DiningTable>) override {
        co_return ask(script.split);
    }

    // The hook runs while the handler is still waiting for its answer, which is the moment to
    // change the floor or delete the screen. `answer` is already a copy by then, so the hook
    // cannot alter what is returned.
    template <class T>
    T ask(T answer) {
        if (onAsk) onAsk();
        return answer;
    }

    Script script;
    QStringList asked;
    std::function<void()> onAsk;
};

using FakeBridge = test::FakeFloorBridge;

// The ids are fixed and only the quantity varies; the split cases tick this line by its product id
// p1.
TableOrderLine paneer(double quantity) {
    return {.lineId = "l1", .productId = "p1", .name = "Paneer", .price = 180, .quantity = quantity};
}

// T1 runs an order the kitchen has a ticket of, T2 is free, T3 is seated with nothing ordered,
// T4 is reserved, T5 being cleaned, T6 free after a bill that had a ticket.
RestaurantState floorOfSix() {
    // The order of both lists matters. run() takes table n from index n - 1, and tests reach s1 as
    // sessions[0] and s3 as sessions[1], so a new table or session belongs at the end.
    RestaurantState state{.loaded = true};
    const auto table = [](int n, TableStatus status, std::optional<QString> session = std::nullopt) {
        return DiningTable{.id = QStringLiteral("t%1").arg(n), .label = QStringLiteral("T%1").arg(n), .sortOrder = n,
                           .status = status, .activeSessionId = std::move(session)};
    };
    state.tables = {table(1, TableStatus::runningOrder, "s1"), table(2, TableStatus::available),
                    table(3, TableStatus::occupied, "s3"),     table(4, TableStatus::reserved),
                    table(5, TableStatus::cleaning),           table(6, TableStatus::available)};
    // No table has b6 as its active session; it is tied to T6 by `tableId` alone, which is what
    // the reopen and KOT history cases for T6 depend on. s3 has neither lines nor tickets, so
    // releasing T3 counts as releasing an empty table.
    state.sessions = {{.id = "s1", .tableId = "t1", .lines = {paneer(2)}, .kots = {KotTicket{.id = "k1"}}},
                      {.id = "s3", .tableId = "t3"},
                      {.id = "b6", .tableId = "t6", .kots = {KotTicket{.id = "k6"}},
                       .status = TableSessionStatus::billed}};
    return state;
}

// The floor as the owner answers a start or a reopen.
RestaurantState answerTo(const RestaurantEvent& event, RestaurantState state) {
    // `state` is the function's own copy, so the floor passed in stays as it was. A start adds
    // session "new" and points the table at it; without that link the table would have no active
    // session to open.
    if (const auto* start = std::get_if<StartTableSession>(&event)) {
        state.sessions.append({.id = "new", .tableId = start->tableId, .guestCount = start->guestCount});
        for (DiningTable& t : state.tables)
            if (t.id == start->tableId) t.activeSessionId = QStringLiteral("new");
    }
    // Only the status of the session changes; the table's active session is not set. An id that is
    // not on the floor changes nothing, and any event other than these two returns the state as it
    // came.
    if (const auto* reopen = std::get_if<ReopenBilledSession>(&event)) {
        if (TableSession* s = state.sessionById(reopen->sessionId)) s->status = TableSessionStatus::open;
    }
    return state;
}

// Serves both as what a case expects and as what run() saw. Fields a case leaves out are empty,
// and since all are compared, leaving one out asserts that nothing of that kind happened.
struct Outcome {
    QList<RestaurantEvent> events{};
    QList<FloorToast> toasts{};
    QStringList routes{};
    QStringList pinReasons{};
    QStringList opened{};
    bool cartCleared = false;
};

// `change` comes last so that most cases can leave it off. It is applied to a fresh floor before
// the table and session are picked, so the handler is given the changed ones.
struct Case {
    const char* name;
    const char* id;
    int table;  // T1 to T6
    Script script;
    Outcome expected;
    std::function<void(RestaurantState&)> change{};  // the floor of this case, from the six
};

// Spelled out here and not taken from FloorActionHandler::kTableOrderRoute, so a changed route
// makes these cases fail.
const QString kOrder = QStringLiteral("/billing/table-order");

FloorToast ok(const char* text) { return {ToastType::success, QString::fromUtf8(text)}; }
FloorToast warn(const char* text) { return {ToastType::warning, QString::fromUtf8(text)}; }
FloorToast info(const char* text) { return {ToastType::info, QString::fromUtf8(text)}; }

class FloorActions : public ::testing::Test {
protected:
    // Floor, script and bridge are renewed for each run. `audits`, `prompts.asked`,
    // `prompts.onAsk`, `waiterMayBill` and `reopenRefused` are not: a test that calls run() twice
    // carries them over and must reset them itself where that matters.
    Outcome run(const Case& c) {
        floor = ScriptedFloor{};
        floor.current = floorOfSix();
        if (c.change) c.change(floor.current);
        // Set after the floor was replaced, or the replacement would wipe it. It reads
        // `floor.current` at the time of the request, so a change made by `onAsk` is part of the
        // answer.
        floor.answer = [this](const RestaurantEvent& event) {
            return reopenRefused ? refusedReopen() : answerTo(event, floor.current);
        };
        prompts.script = c.script;
        bridge = FakeBridge{};
        bridge.active = c.script.active;
        // The services below write into this by reference, so neither the handler nor its task may
        // outlive the call.
        Outcome seen;
        FloorActionHandler handler(
            {.floor = floor,
             .prompts = prompts,
             .bridge = bridge,
             .requireManagerPin = [&seen, &c](QString reason) -> QCoro::Task<bool> {
                 // This lambda is a coroutine, and its captures live in the lambda object, not in
                 // the coroutine's frame. The handler that holds the services must therefore exist
                 // until the task has ended.
                 seen.pinReasons << reason;
                 co_return c.script.pin;
             },
             .sendKot = [](QString) -> QCoro::Task<KotSendResult> {
                 // Ticket 4 on 2 printers is what the "kot" case expects to read as "KOT #4
                 // printed (2 printers)".
                 co_return KotSendResult{.kot = KotTicket{.kotNumber = 4}, .printed = 2};
             },
             .pushUntilClosed = [&seen](QString location) -> QCoro::Task<> {
                 seen.routes << location;
                 co_return;
             },
             .push = [&seen](QString location) { seen.routes << location; },
             .waiterCanBill = [this] { return waiterMayBill; },
             .waiterLabel = [] { return QStringLiteral("Ravi"); },
             .audit = [this](const RestaurantAuditEntry& entry) { audits.append(entry); },
             .toast = [&seen](const FloorToast& toast) { seen.toasts.append(toast); }},
            &screen);
        // Both are copied before the action starts, as the floor would hand them over at the
        // user's tap. Whatever `onAsk` changes later shows in `floor.current` but not in these
        // copies.
        const DiningTable table = floor.current.tables[c.table - 1];
        const TableSession* session = floor.current.activeSessionFor(table);
        test::finish(handler.handle(QString::fromUtf8(c.id), table,
                                    session ? std::optional(*session) : std::nullopt));
        // Toasts, routes and PIN reasons arrived during the action; events and the bridge's record
        // are gathered only now, after it has finished.
        seen.events = floor.events;
        seen.opened = bridge.opened;
        seen.cartCleared = bridge.cleared;
        return seen;
    }

    // The session stays billed and only `lastError` is set, so the handler has to look at the
    // answer to notice the refusal.
    RestaurantState refusedReopen() const {
        RestaurantState state = floor.current;
        state.lastError = QStringLiteral("Table 6 is in use");
        return state;
    }

    // Never made visible: the handler asks only whether the widget still exists.
    QWidget screen;
    ScriptedFloor floor;
    ScriptedPrompts prompts;
    FakeBridge bridge;
    bool waiterMayBill = true;
    bool reopenRefused = false;
    QList<RestaurantAuditEntry> audits;
};

// UpdateTableSession carries the whole session, so the expected one is s1 in full with only the
// notes replaced. A line or ticket lost on the way to the save would fail the comparison.
TableSession withNotes(const char* notes) {
    TableSession session = floorOfSix().sessions[0];
    session.notes = QString::fromUtf8(notes);
    return session;
}

// Events, routes and toasts are compared as separate lists. Order is checked within each list, but
// not between them: a reload sent before the order page opened would look the same here.
TEST_F(FloorActions, EachActionSendsAsksAndTellsWhatItShould) {
    const RestaurantEvent load = LoadRestaurantFloor{};
    const auto heldS1 = [](RestaurantState& s) { s.sessions[0].isHeld = true; };
    // T2 and T6 are the only available tables of the six, so occupying both leaves nowhere to
    // transfer or split to.
    const auto noFreeTable = [](RestaurantState& s) {
        s.tables[1].status = s.tables[5].status = TableStatus::occupied;
    };
    // T3 is the only merge candidate for T1. Replacing the table whole drops its status and its
    // link to s3 together.
    const auto t3Freed = [](RestaurantState& s) { s.tables[2] = {.id = "t3", .label = "T3"}; };
    // The rows also fix some orders and conditions. The PIN is asked before tables are looked for:
    // with none free, the reason is listed beside the warning. The cart is emptied only if the
    // session is the active one: holding s1 clears it when s1 is active, not when s3 is. Releasing
    // T1 with its quantity at 0 still asks for the PIN, because ticket k1 exists, while T3, with
    // no lines and no tickets, needs none.
    const Case cases[] = {
        {"start opens the order once the session is there", "start", 2, {.seating = SeatingAnswer{3, "Ravi"}},
         {.events = {StartTableSession{"t2", 3, "Ravi"}, load}, .routes = {kOrder}, .opened = {"new"}}},
        {"start cancelled", "start", 2, {}, {}},
        {"a reserved table starts too", "start", 4, {.seating = SeatingAnswer{2, ""}},
         {.events = {StartTableSession{"t4", 2, ""}, load}, .routes = {kOrder}, .opened = {"new"}}},
        {"resume of a held order", "resume", 1, {},
         {.events = {ResumeHeldSession{"s1"}, load}, .routes = {kOrder}, .opened = {"s1"}}, heldS1},
        {"resume", "resume", 1, {}, {.events = {load}, .routes = {kOrder}, .opened = {"s1"}}},
        {"bill: the order, then the checkout", "bill", 1, {},
         {.events = {load}, .routes = {kOrder, "/billing/checkout"}, .opened = {"s1"}}},
        {"kot", "kot", 1, {}, {.toasts = {ok("KOT #4 printed (2 printers)")}}},
        {"hold of the table in the cart", "hold", 1, {.active = "s1"},
         {.events = {HoldTableSession{"s1"}}, .toasts = {ok("Table 1 held")}, .cartCleared = true}},
        {"hold of another table leaves the cart", "hold", 1, {.active = "s3"},
         {.events = {HoldTableSession{"s1"}}, .toasts = {ok("Table 1 held")}}},
        {"hold of a free table", "hold", 2, {}, {}},
        {"transfer refused", "transfer", 1, {.pin = false}, {.pinReasons = {"change / transfer table"}}},
        {"transfer", "transfer", 1, {.pickedTable = "t2"},
         {.events = {TransferTable{"t1", "t2"}}, .toasts = {ok("Moved to Table 2")},
          .pinReasons = {"change / transfer table"}}},
        {"transfer with no free table", "transfer", 1, {},
         {.toasts = {warn("No available tables to transfer to")}, .pinReasons = {"change / transfer table"}},
         noFreeTable},
        {"merge", "merge", 1, {.pickedTable = "t3"},
         {.events = {MergeTables{"t1", "t3"}}, .toasts = {ok("Table 3 merged into Table 1")},
          .pinReasons = {"merge tables"}}},
        {"merge with nobody else seated", "merge", 1, {},
         {.toasts = {warn("No other occupied tables to merge")}, .pinReasons = {"merge tables"}}, t3Freed},
        {"split", "split", 1, {.split = SplitAnswer{"t6", {"p1"}}},
         {.events = {SplitTableSession{"t1", "t6", {"p1"}, 2}}, .toasts = {ok("Items moved to Table 6")},
          .pinReasons = {"split bill / items"}}},
        {"split with nothing ticked", "split", 1, {.split = SplitAnswer{"t6", {}}},
         {.pinReasons = {"split bill / items"}}},
        {"split of an empty order", "split", 3, {},
         {.toasts = {warn("No items to split")}, .pinReasons = {"split bill / items"}}},
        {"split with no free table", "split", 1, {},
         {.toasts = {warn("Need an available table for the split")}, .pinReasons = {"split bill / items"}},
         noFreeTable},
        {"cancel order", "cancel_order", 1, {.active = "s1"},
         {.events = {CancelOpenSession{"s1", "manager_cancel"}}, .toasts = {ok("Table 1 order cancelled")},
          .pinReasons = {"cancel this order"}, .cartCleared = true}},
        {"cancel order refused", "cancel_order", 1, {.pin = false, .active = "s1"},
         {.pinReasons = {"cancel this order"}}},
        {"release of an order needs the manager", "release", 1, {.active = "s1"},
         {.events = {CancelOpenSession{"s1", "released"}}, .toasts = {ok("Table 1 released")},
          .pinReasons = {"cancel this order"}, .cartCleared = true}},
        {"release of an order, PIN refused", "release", 1, {.pin = false}, {.pinReasons = {"cancel this order"}}},
        {"release of a ticket whose lines went to zero", "release", 1, {.pin = false},
         {.pinReasons = {"cancel this order"}}, [](RestaurantState& s) { s.sessions[0].lines[0].quantity = 0; }},
        {"release of an empty table needs no PIN", "release", 3, {},
         {.events = {CancelOpenSession{"s3", "released"}}, .toasts = {ok("Table 3 released")}}},
        {"release kept", "release", 1, {.release = false}, {}},
        {"reopen", "reopen", 6, {},
         {.events = {ReopenBilledSession{"b6"}, load}, .routes = {kOrder}, .pinReasons = {"reopen billed table"},
          .opened = {"b6"}}},
        {"reopen of a table never billed", "reopen", 2, {},
         {.toasts = {warn("No billed session to reopen")}, .pinReasons = {"reopen billed table"}}},
        {"reopen refused", "reopen", 6, {.pin = false}, {.pinReasons = {"reopen billed table"}}},
        {"waiter of the table in the cart", "waiter", 1, {.seating = SeatingAnswer{4, "Asha"}},
         {.events = {ChangeWaiterGuests{"s1", "Asha", 4}}}},
        {"notes", "notes", 1, {.notes = "No onions"},
         {.events = {UpdateTableSession{withNotes("No onions")}}, .toasts = {ok("Table notes saved")}}},
        {"empty notes are saved too", "notes", 1, {.notes = ""},
         {.events = {UpdateTableSession{withNotes("")}}, .toasts = {ok("Table notes saved")}}},
        {"notes left by the back button", "notes", 1, {}, {}},
        {"KOT history of the running order", "kot_history", 1, {}, {.routes = {"/tables/kot-history?sessionId=s1"}}},
        {"KOT history of the last bill", "kot_history", 6, {}, {.routes = {"/tables/kot-history?sessionId=b6"}}},
        {"no KOT history", "kot_history", 2, {}, {.toasts = {info("No KOT history for this table")}}},
        {"reserve", "reserve", 2, {}, {.events = {ReserveTable{"t2"}}, .toasts = {ok("Table 2 reserved")}}},
        {"cancel reservation", "cancel_reserve", 4, {},
         {.events = {CancelReservation{"t4"}}, .toasts = {ok("Reservation cancelled")}}},
        {"clean", "clean", 5, {}, {.events = {MarkTableClean{"t5"}}, .toasts = {ok("Table 5 is available")}}},
        {"an unknown key", "dance", 1, {}, {}},
    };
    for (const Case& c : cases) {
        // Names the case in each failure. The checks are EXPECT and not ASSERT, so one wrong case
        // does not hide those after it.
        SCOPED_TRACE(c.name);
        const Outcome seen = run(c);
        EXPECT_EQ(seen.events, c.expected.events);
        EXPECT_EQ(seen.toasts, c.expected.toasts);
        EXPECT_EQ(seen.routes, c.expected.routes);
        EXPECT_EQ(seen.pinReasons, c.expected.pinReasons);
        EXPECT_EQ(seen.opened, c.expected.opened);
        EXPECT_EQ(seen.cartCleared, c.expected.cartCleared);
    }
}

// The expected outcomes are left empty because run() never reads them; only `prompts.asked`,
// collected over all five runs, is checked. T1 can move to T2 or T6, hence 2 tables, and can merge
// only with T3, hence 1. The reserved and cleaning tables count for neither.
TEST_F(FloorActions, TheQuestionsAreAskedWithWhatTheyNeed) {
    run({"start", "start", 2, {}, {}});
    run({"release", "release", 1, {.release = false}, {}});
    run({"release", "release", 3, {.release = false}, {}});
    run({"transfer", "transfer", 1, {}, {}});
    run({"merge", "merge", 1, {}, {}});
    EXPECT_EQ(prompts.asked, QStringList({"start t2 Ravi", "release an order", "release", "transfer to 2 tables",
                                          "merge of 1 tables"}));
}

// The refusal has to come before the order is opened: `opened` must be empty too, not just the
// checkout route missing.
TEST_F(FloorActions, BillingTurnedOffForWaitersOpensNothing) {
    waiterMayBill = false;
    const Outcome seen = run({"bill", "bill", 1, {}, {}});
    EXPECT_EQ(seen.toasts, QList<FloorToast>({info("Billing is turned off for waiters")}));
    EXPECT_TRUE(seen.routes.isEmpty());
    EXPECT_TRUE(seen.opened.isEmpty());
}

// The warning is the owner's own `lastError`, word for word, and a refused reopen leaves no audit
// entry.
TEST_F(FloorActions, AReopenTheOwnerRefusesTellsItsReasonAndOpensNothing) {
    reopenRefused = true;
    const Outcome seen = run({"reopen", "reopen", 6, {}, {}});
    EXPECT_EQ(seen.toasts, QList<FloorToast>({warn("Table 6 is in use")}));
    EXPECT_TRUE(seen.opened.isEmpty());
    EXPECT_TRUE(audits.isEmpty());

    // run() does not reset this switch. The same reopen now succeeds, and since `audits` was still
    // empty, the one entry must come from this second run.
    reopenRefused = false;
    run({"reopen", "reopen", 6, {}, {}});
    ASSERT_EQ(audits.size(), 1);
    EXPECT_EQ(audits[0], (RestaurantAuditEntry{.action = "reopen_ui", .tableId = "t6", .tableLabel = "T6",
                                               .sessionId = "b6"}));
}

// The cart's waiter and guests may change only when the edited session is the active one;
// otherwise the next save would write T1's waiter to another table's order. run() replaces the
// bridge each time, so the second check cannot see the first run's answer.
TEST_F(FloorActions, WaiterAndGuestsOfAnotherTableLeaveTheCartsAlone) {
    run({"waiter", "waiter", 1, {.seating = SeatingAnswer{4, "Asha"}, .active = "s1"}, {}});
    EXPECT_EQ(bridge.waiterGuests, (SeatingAnswer{4, "Asha"}));
    run({"waiter", "waiter", 1, {.seating = SeatingAnswer{4, "Asha"}, .active = "s3"}, {}});
    EXPECT_FALSE(bridge.waiterGuests);
}

TEST_F(FloorActions, NotesOfASessionThatEndedMeanwhileAreDropped) {
    Case c{"notes", "notes", 1, {.notes = "Late"}, {}};
    // s1 is billed while its notes are being typed. The handler's copy of the session still says
    // open, so it has to look at the floor again before saving.
    prompts.onAsk = [this] { floor.current.sessions[0].status = TableSessionStatus::billed; };
    const Outcome seen = run(c);
    // run() leaves the hook in place, so it is taken off here.
    prompts.onAsk = {};
    EXPECT_TRUE(seen.events.isEmpty());
    EXPECT_TRUE(seen.toasts.isEmpty());
}

// The handler is built by hand because run() always passes the fixture's own screen, which must
// not be deleted.
TEST_F(FloorActions, NothingGoesOnOnceTheFloorIsClosed) {
    // Made with new because the hook deletes it. The hook's QPointer turns null after that, so a
    // second question would delete nothing.
    auto* shown = new QWidget;
    // The screen goes while the question is open.
    prompts.onAsk = [guard = QPointer<QWidget>(shown)] { delete guard.data(); };
    // A full answer is given, so only the closed screen can be the reason that no start event
    // follows.
    prompts.script = {.seating = SeatingAnswer{2, "Ravi"}};
    floor.current = floorOfSix();
    bool toasted = false;
    FloorActionHandler handler({.floor = floor,
                                .prompts = prompts,
                                .bridge = bridge,
                                .requireManagerPin = [](QString) -> QCoro::Task<bool> { co_return true; },
                                .sendKot = {},
                                .pushUntilClosed = [](QString) -> QCoro::Task<> { co_return; },
                                .push = [](QString) {},
                                .waiterCanBill = [] { return true; },
                                .waiterLabel = [] { return QString(); },
                                .audit = {},
                                .toast = [&toasted](const FloorToast&) { toasted = true; }},
                               shown);
    test::finish(handler.handle("start", floor.current.tables[1], std::nullopt));
    EXPECT_TRUE(floor.events.isEmpty());
    prompts.script.release = true;
    // Here the screen is gone before the action begins. T3 has no order, so no manager's PIN is
    // involved, and a confirmed release would otherwise send its cancel event and a toast.
    test::finish(handler.handle("release", floor.current.tables[2], floor.current.sessions[1]));
    EXPECT_TRUE(floor.events.isEmpty());
    EXPECT_FALSE(toasted);
    prompts.onAsk = {};
}

}  // namespace
}  // namespace morvane
