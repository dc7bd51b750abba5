// Every change to the floor as one table: from a small floor and one event, the tables, the
// sessions and the audit entry that result, on a fixed clock with fixed new ids.
#include "features/restaurant/presentation/bloc/floor_handlers.h"

#include <gtest/gtest.h>

#include "features/restaurant/domain/table_json.h"

namespace morvane {
namespace {

// Runs events through applyFloorEvent on a copy of a small fixed floor and compares the returned
// FloorChange with what is expected. An empty result means the event was refused; otherwise the
// new state, the audit entry and the save and sync flags are checked. The case table states an
// expected state as an edit of the starting one, so whatever the edit leaves alone must come back
// unchanged. The tests after it cover what a single edit can't show well: stale cart data,
// refusals that carry a message, ticket numbers after a split, and merges that follow one another.
const QDateTime kOpened = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
// Ten minutes after kOpened (600,000 ms), so a time stamped by the handler can be told from one
// the fixture already held.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'700'000'600'000);

// The name repeats the product and the price is fixed at 10, so lines built here differ only in
// id, product, quantities and note.
TableOrderLine line(const char* id, const char* product, double quantity, double sent, const char* note = "") {
    return {.lineId = id, .productId = product, .name = product, .price = 10, .quantity = quantity,
            .kotSentQty = sent, .note = note};
}

KotTicketLine kotLine(const char* lineId, const char* product, double quantity) {
    return {.lineId = lineId, .productId = product, .name = product, .quantity = quantity};
}

// T1 runs s1 (2 tea, 1 dosa on KOT 1 and 2 tea more on KOT 2), T2 runs s2 (1 tea, 1 tea with a
// note), T3 is free, T4 is reserved, T5 is held by the billed s5 whose bill left a due.
RestaurantState floor() {
    RestaurantState state{.loaded = true};
    // A null session becomes nullopt, the value a freed table is given, and not an optional that
    // holds an empty string.
    auto table = [](const char* id, const char* label, int order, TableStatus status, const char* session) {
        return DiningTable{.id = id, .label = label, .sortOrder = order, .status = status,
                           .activeSessionId = session ? std::optional<QString>(session) : std::nullopt};
    };
    // Sort orders run from 1 to 5, which is why an added table is expected at 6 with the label T6.
    state.tables = {table("t1", "T1", 1, TableStatus::runningOrder, "s1"),
                    table("t2", "T2", 2, TableStatus::runningOrder, "s2"),
                    table("t3", "T3", 3, TableStatus::available, nullptr),
                    table("t4", "T4", 4, TableStatus::reserved, nullptr),
                    table("t5", "T5", 5, TableStatus::occupied, "s5")};
    // The tea line's sent quantity of 4 is the sum of its two tickets, 2 on KOT 1 and 2 on KOT 2.
    // There is no token here, so the merge case can show one being taken over from s2.
    TableSession s1{.id = "s1", .tableId = "t1", .tableLabel = "T1", .openedAt = kOpened, .updatedAt = kOpened,
                    .guestCount = 2, .waiterName = "Ravi",
                    .lines = {line("l1", "tea", 4, 4), line("l2", "dosa", 1, 1)}};
    // KOT 1 mixes tea and dosa while KOT 2 holds tea alone: splitting by product cuts the first
    // ticket in two and moves or leaves the second whole.
    s1.kots = {KotTicket{.id = "k1", .kotNumber = 1, .createdAt = kOpened,
                         .lines = {kotLine("l1", "tea", 2), kotLine("l2", "dosa", 1)},
                         .printerJobs = {KotPrinterJob{.id = "j1"}}, .printStatus = KotPrintStatus::printed},
               KotTicket{.id = "k2", .kotNumber = 2, .createdAt = kOpened, .lines = {kotLine("l1", "tea", 2)},
                         .printerJobs = {KotPrinterJob{.id = "j2"}}}};
    // Both lines are tea, but only m1 has been sent. The note on m2 keeps it apart when lines are
    // folded together.
    TableSession s2{.id = "s2", .tableId = "t2", .tableLabel = "T2", .openedAt = kOpened, .updatedAt = kOpened,
                    .guestCount = 3, .lines = {line("m1", "tea", 1, 1), line("m2", "tea", 1, 0, "no sugar")},
                    .tokenNo = "007"};
    // Ticket numbers run per session, so this is a KOT 1 as well; ids, not numbers, tell tickets
    // apart once s2 is merged into s1.
    s2.kots = {KotTicket{.id = "k9", .kotNumber = 1, .lines = {kotLine("m1", "tea", 1)}}};
    TableSession s5{.id = "s5", .tableId = "t5", .tableLabel = "T5", .openedAt = kOpened, .updatedAt = kOpened,
                    .closedAt = kOpened, .lines = {line("n1", "thali", 1, 1)}, .status = TableSessionStatus::billed,
                    .billId = QStringLiteral("b5"), .billNo = QStringLiteral("INV-5")};
    // Tests below read sessions[0] as s1 and tables[0] as T1, so new entries belong at the end of
    // these lists.
    state.sessions = {s1, s2, s5};
    return state;
}

DiningTable& tableOf(RestaurantState& state, const char* id) {
    for (DiningTable& table : state.tables)
        if (table.id == id) return table;
    // A mistyped id ends the test with a clear message, where the function would otherwise have no
    // table to return a reference to.
    throw std::logic_error("no such table in the fixture");
}

// The id must be one the state holds, since the pointer is dereferenced directly. The reference
// points into state.sessions, and appending to that list can invalidate it: finish with it before
// adding a session, as the split case does.
TableSession& sessionOf(RestaurantState& state, const char* id) {
    return *state.sessionById(QString::fromLatin1(id));
}

// Sets status and link together. Cases that must leave the link alone, such as reserving, write
// the status through tableOf instead.
void setTable(RestaurantState& s, const char* id, TableStatus status, std::optional<QString> session) {
    tableOf(s, id).status = status;
    tableOf(s, id).activeSessionId = std::move(session);
}

RestaurantAuditEntry audit(const char* action, const char* table, const char* label, const char* session,
                           const char* details) {
    // A null argument stands for a field the entry leaves unset; "mark clean" expects label,
    // session and details all unset.
    auto optional = [](const char* text) { return text ? std::optional<QString>(text) : std::nullopt; };
    return {.action = action, .tableId = table, .tableLabel = optional(label), .sessionId = optional(session),
            .details = optional(details)};
}

// Prints tables and sessions only. If a state comparison fails and both dumps read the same, look
// at fields outside these lists, such as lastOpenedSessionId.
std::string describe(const RestaurantState& state) {
    std::string out;
    for (const DiningTable& t : state.tables) out += diningTableToJson(t).dump() + "\n";
    for (const TableSession& s : state.sessions) out += tableSessionToJson(s).dump() + "\n";
    return out;
}

struct Case {
    const char* name;
    RestaurantEvent event;
    // None: the event changes nothing and saves nothing.
    std::optional<std::function<void(RestaurantState&)>> expect;
    // Leaving this out is itself a check: the change must then carry no audit entry.
    std::optional<RestaurantAuditEntry> audit = std::nullopt;
    // Every case in the table keeps this default; the cart save, which expects false, has a test
    // of its own.
    bool scheduleSync = true;
};

// The session expected for T3, with the waiter name already trimmed from "  Meena ". The
// reserved-table case copies it and changes what differs.
const TableSession kNewSession{.id = "id-1", .tableId = "t3", .tableLabel = "T3", .openedAt = kNow,
                               .updatedAt = kNow, .guestCount = 4, .waiterName = "Meena"};

TEST(FloorHandlersTest, EachEventGivesItsTablesSessionsAndAuditEntry) {
    // Cases don't build on one another: the loop below makes a new floor for each, so their order
    // is free.
    const Case cases[] = {
        {"start on a free table", StartTableSession{"t3", 4, "  Meena "},
         [](RestaurantState& s) {
             // Occupied and not running, as the new session has no lines yet.
             setTable(s, "t3", TableStatus::occupied, "id-1");
             s.sessions.append(kNewSession);
             s.lastOpenedSessionId = "id-1";
         },
         audit("open_table", "t3", "T3", "id-1", "guests=4")},
        {"start on a reserved table", StartTableSession{"t4", 2, ""},
         [](RestaurantState& s) {
             // A reserved table may be opened directly, although a transfer to the same table is
             // refused because that needs an available one.
             setTable(s, "t4", TableStatus::occupied, "id-1");
             TableSession opened = kNewSession;
             opened.tableId = "t4", opened.tableLabel = "T4", opened.guestCount = 2, opened.waiterName = "";
             s.sessions.append(opened);
             s.lastOpenedSessionId = "id-1";
         },
         audit("open_table", "t4", "T4", "id-1", "guests=2")},
        {"start on a running table", StartTableSession{"t1", 2, ""}, std::nullopt},
        {"start on a table that is not there", StartTableSession{"t9", 2, ""}, std::nullopt},
        {"mark clean", MarkTableClean{"t1"},
         [](RestaurantState& s) { setTable(s, "t1", TableStatus::available, std::nullopt); },
         audit("clear_table", "t1", nullptr, nullptr, nullptr)},
        {"reserve a free table", ReserveTable{"t3"},
         [](RestaurantState& s) { tableOf(s, "t3").status = TableStatus::reserved; }},
        {"reserve a running table saves and changes nothing", ReserveTable{"t1"}, [](RestaurantState&) {}},
        {"cancel a reservation", CancelReservation{"t4"},
         [](RestaurantState& s) { tableOf(s, "t4").status = TableStatus::available; }},
        {"waiter and guests", ChangeWaiterGuests{"s5", "Anil", 6},
         [](RestaurantState& s) {
             // s5 is already billed, so this also shows that waiter and guest count can still be
             // changed after the bill.
             sessionOf(s, "s5").waiterName = "Anil", sessionOf(s, "s5").guestCount = 6;
             sessionOf(s, "s5").updatedAt = kNow;
         }},
        {"first token of a session", SetSessionTokenNo{"s1", "012"},
         [](RestaurantState& s) { sessionOf(s, "s1").tokenNo = "012", sessionOf(s, "s1").updatedAt = kNow; }},
        {"a token is never replaced", SetSessionTokenNo{"s2", "013"}, std::nullopt},
        {"a blank token", SetSessionTokenNo{"s1", "  "}, std::nullopt},
        {"add a table", AddDiningTable{"", 4, ""},
         [](RestaurantState& s) { s.tables.append({.id = "id-1", .label = "T6", .sortOrder = 6}); }},
        {"add a named outdoor table", AddDiningTable{" Patio ", 2, " outdoor"},
         [](RestaurantState& s) {
             // Label and floor id are both expected without the spaces the event carried.
             s.tables.append({.id = "id-1", .label = "Patio", .capacity = 2, .sortOrder = 6, .floorId = "outdoor"});
         }},
        {"hold", HoldTableSession{"s1"},
         [](RestaurantState& s) { sessionOf(s, "s1").isHeld = true, sessionOf(s, "s1").updatedAt = kNow; },
         audit("hold_session", "t1", "T1", "s1", nullptr)},
        {"hold a billed session", HoldTableSession{"s5"}, std::nullopt},
        {"resume", ResumeHeldSession{"s2"},
         [](RestaurantState& s) { sessionOf(s, "s2").updatedAt = kNow, s.lastOpenedSessionId = "s2"; }},
        {"close after a bill paid in full", CloseSessionAfterBill{"s1", "b1", "INV-1", 0.009},
         [](RestaurantState& s) {
             // A due of 0.009 counts as paid, so the table is freed. The next case uses 0.01 and
             // keeps it held; together they fix the boundary at 0.01.
             TableSession& s1 = sessionOf(s, "s1");
             s1.status = TableSessionStatus::billed, s1.billId = "b1", s1.billNo = "INV-1";
             s1.closedAt = kNow, s1.updatedAt = kNow;
             setTable(s, "t1", TableStatus::available, std::nullopt);
         },
         audit("close_after_bill", "t1", "T1", "s1", "bill=INV-1")},
        {"close after a bill with a due", CloseSessionAfterBill{"s1", "b1", "INV-1", 0.01},
         [](RestaurantState& s) {
             TableSession& s1 = sessionOf(s, "s1");
             s1.status = TableSessionStatus::billed, s1.billId = "b1", s1.billNo = "INV-1";
             s1.closedAt = kNow, s1.updatedAt = kNow;
             // The session is billed just as in the paid case. Only the table differs: it stays
             // linked to s1 so that the due remains attached to it.
             setTable(s, "t1", TableStatus::occupied, "s1");
         },
         audit("close_after_bill", "t1", "T1", "s1", "bill=INV-1")},
        {"cancel an open session", CancelOpenSession{"s2", "manager_cancel"},
         [](RestaurantState& s) {
             // The lines of a cancelled session are expected to stay, unlike those of a session
             // merged away, which are cleared.
             TableSession& s2 = sessionOf(s, "s2");
             s2.status = TableSessionStatus::cancelled, s2.closedAt = kNow, s2.updatedAt = kNow;
             setTable(s, "t2", TableStatus::available, std::nullopt);
         },
         audit("cancel_session", "t2", "T2", "s2", "manager_cancel")},
        {"cancel a billed session", CancelOpenSession{"s5", "released"}, std::nullopt},
        {"reopen on the table still held for that bill", ReopenBilledSession{"s5"},
         [](RestaurantState& s) {
             TableSession& s5 = sessionOf(s, "s5");
             // Every trace of the bill is removed from the session; its number survives only in
             // the audit entry's "previousBill=INV-5".
             s5.status = TableSessionStatus::open, s5.closedAt.reset(), s5.billId.reset(), s5.billNo.reset();
             s5.updatedAt = kNow;
             setTable(s, "t5", TableStatus::runningOrder, "s5");
             s.lastOpenedSessionId = "s5";
         },
         audit("reopen_bill", "t5", "T5", "s5", "previousBill=INV-5")},
        {"transfer to a free table", TransferTable{"t1", "t3"},
         [](RestaurantState& s) {
             // The session keeps its id, lines and tickets; only its table id, label and update
             // time change.
             sessionOf(s, "s1").tableId = "t3", sessionOf(s, "s1").tableLabel = "T3";
             sessionOf(s, "s1").updatedAt = kNow;
             setTable(s, "t1", TableStatus::available, std::nullopt);
             // The target takes the status that fits the session, here running because s1 has
             // lines, and not the plain occupied of a newly opened table.
             setTable(s, "t3", TableStatus::runningOrder, "s1");
         },
         audit("transfer_table", "t3", "T3", "s1", "from=T1")},
        {"transfer to a reserved table", TransferTable{"t1", "t4"}, std::nullopt},
        {"merge t2 into t1", MergeTables{"t1", "t2"},
         [](RestaurantState& s) {
             TableSession& kept = sessionOf(s, "s1");
             const TableSession other = sessionOf(s, "s2");
             // m1 matches l1 in product and note, so tea goes from 4 to 5 in both quantity and
             // sent quantity, and the line keeps the id l1. m2 has a note that l1 lacks and is
             // appended with its own id and nothing sent.
             kept.lines = {line("l1", "tea", 5, 5), line("l2", "dosa", 1, 1), line("m2", "tea", 1, 0, "no sugar")};
             kept.kots += other.kots;
             // Guests add up, 2 + 3 = 5. The token comes from s2 because s1 had none, while the
             // waiter stays Ravi because s1 already had one.
             kept.guestCount = 5, kept.tokenNo = "007", kept.mergedTableIds = {"t2"}, kept.updatedAt = kNow;
             TableSession& gone = sessionOf(s, "s2");
             gone.status = TableSessionStatus::cancelled, gone.closedAt = kNow, gone.updatedAt = kNow;
             gone.lines.clear();  // its tickets stay, as the kitchen printed them
             // The folded table stays busy and points at the surviving session, so billing s1 can
             // free it too.
             setTable(s, "t2", TableStatus::occupied, "s1");
         },
         audit("merge_tables", "t1", "T1", "s1", "merged=T2")},
        {"merge a table without a session", MergeTables{"t1", "t3"}, std::nullopt},
        {"split the dosa off to a free table", SplitTableSession{"t1", "t3", {"dosa"}, 2},
         [](RestaurantState& s) {
             TableSession& source = sessionOf(s, "s1");
             source.lines = {line("l1", "tea", 4, 4)};
             // Copied before the source ticket is cut down, so the new part keeps KOT 1's number,
             // creation time and print status.
             KotTicket part = source.kots[0];
             part.lines = {kotLine("l2", "dosa", 1)};
             // The part takes the first new id because tickets are divided before the new session
             // is created, which is why the session below is id-2. Swapping those steps in the
             // handler would swap the ids.
             part.id = "id-1", part.printerJobs.clear();
             // The part left behind keeps the id k1 and its printer job. KOT 2 has no dosa and
             // isn't touched.
             source.kots[0].lines = {kotLine("l1", "tea", 2)};
             source.updatedAt = kNow;
             // The guest count comes from the event and the waiter from the source session. The
             // moved line keeps its id l2, so the ticket part still refers to it.
             TableSession split{.id = "id-2", .tableId = "t3", .tableLabel = "T3", .openedAt = kNow, .updatedAt = kNow,
                                .guestCount = 2, .waiterName = "Ravi", .lines = {line("l2", "dosa", 1, 1)},
                                .kots = {part}};
             s.sessions.append(split);
             setTable(s, "t3", TableStatus::runningOrder, "id-2");
         },
         audit("split_table", "t3", "T3", "id-2", "from=T1")},
        {"split a product not on the order", SplitTableSession{"t1", "t3", {"idli"}, 2}, std::nullopt},
        {"no ticket for a billed session", SendKotForSession{"s5"}, std::nullopt},
        {"QR seating without QR orders", SyncQrTables{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts for every case, so the first id handed out is always id-1. The lambda holds it
        // by reference, so it must live as long as the context.
        int ids = 0;
        const FloorContext context{.now = kNow, .newId = [&ids] { return QStringLiteral("id-%1").arg(++ids); }};
        const RestaurantState before = floor();
        const std::optional<FloorChange> change = applyFloorEvent(before, c.event, context);
        if (!c.expect) {
            EXPECT_FALSE(change.has_value());
            continue;
        }
        // Guards the dereferences below. A failure here leaves the whole test, so the cases after
        // it don't run.
        ASSERT_TRUE(change.has_value());
        // An expect function that does nothing still demands a change with save set, as for
        // reserving a running table; nullopt demands no change at all.
        RestaurantState expected = before;
        (*c.expect)(expected);
        // Compares the whole state, so a stray edit to another table or session fails the case
        // too.
        EXPECT_EQ(change->state, expected) << describe(change->state) << "expected\n" << describe(expected);
        EXPECT_EQ(change->audit, c.audit);
        EXPECT_TRUE(change->save);
        EXPECT_EQ(change->scheduleSync, c.scheduleSync);
    }
}

TEST(FloorHandlersTest, ACartSaveTakesOnlyWhatTheCartOwns) {
    // No new id is needed here; were one drawn into the state, it would be easy to spot as
    // "unused".
    const FloorContext context{.now = kNow, .newId = [] { return QStringLiteral("unused"); }};
    const RestaurantState before = floor();
    // The cart last saw s1 before KOT 2 went out and before the kitchen marked anything.
    TableSession fromCart = before.sessions[0];
    // Stands in for a cart that knows none of the tickets. Taking its list as it is would wipe
    // both KOTs from the floor.
    fromCart.kots = {};
    fromCart.isHeld = true;
    // Five teas with four sent: one has been added in the cart and not yet sent to the kitchen.
    fromCart.lines = {line("l1", "tea", 5, 4), line("l2", "dosa", 1, 1)};
    fromCart.customerName = "Asha";
    fromCart.notes = "birthday";
    std::optional<FloorChange> change = applyFloorEvent(before, UpdateTableSession{fromCart}, context);
    ASSERT_TRUE(change);
    // Refers into the state held by change, so it must not be used after change is assigned again
    // further down.
    const TableSession& saved = change->state.sessions[0];
    EXPECT_EQ(saved.kots, before.sessions[0].kots);  // tickets stay as the floor holds them
    EXPECT_FALSE(saved.isHeld);
    EXPECT_EQ(saved.lines, fromCart.lines);
    EXPECT_EQ(saved.customerName, "Asha");
    EXPECT_EQ(saved.notes, "birthday");
    // The time comes from the context, not from the cart's copy, which still carries kOpened.
    EXPECT_EQ(saved.updatedAt, kNow);
    // A cart save is a real change, yet it neither schedules a sync nor leaves an audit entry.
    EXPECT_FALSE(change->scheduleSync);
    EXPECT_FALSE(change->audit);

    // A save that arrives after the bill closed the session changes nothing.
    RestaurantState billed = before;
    billed.sessions[0].status = TableSessionStatus::billed;
    EXPECT_FALSE(applyFloorEvent(billed, UpdateTableSession{fromCart}, context));
    // Emptied cart: the table shows occupied, not running.
    fromCart.lines = {};
    change = applyFloorEvent(before, UpdateTableSession{fromCart}, context);
    EXPECT_EQ(change->state.tables[0].status, TableStatus::occupied);
}

TEST(FloorHandlersTest, ReopenOnATableBusyWithAnotherSessionOnlyReports) {
    const FloorContext context{.now = kNow, .newId = [] { return QStringLiteral("unused"); }};
    RestaurantState state = floor();
    // No session s9 exists in the fixture: a link to any session other than s5 is enough to make
    // the table busy.
    setTable(state, "t5", TableStatus::occupied, "s9");
    const std::optional<FloorChange> change = applyFloorEvent(state, ReopenBilledSession{"s5"}, context);
    ASSERT_TRUE(change);
    // The refusal still returns a change, because the message has to reach the state, but it asks
    // for nothing to be saved.
    EXPECT_FALSE(change->save);
    EXPECT_EQ(change->state.lastError, "Table 5 is busy — free it before reopen");
    EXPECT_EQ(change->state.sessions, state.sessions);
}

TEST(FloorHandlersTest, AfterASplitTheNextTicketNumberIsNeverOneAlreadyShown) {
    // Two ids are drawn: new-1 for the tea cut out of KOT 1, then new-2 for the session.
    int ids = 0;
    const FloorContext context{.now = kNow, .newId = [&ids] { return QStringLiteral("new-%1").arg(++ids); }};
    const std::optional<FloorChange> change =
        applyFloorEvent(floor(), SplitTableSession{"t1", "t3", {"tea"}, 2}, context);
    ASSERT_TRUE(change);
    // KOT 1 left its dosa behind, KOT 2 moved whole: the source keeps KOT 1 only.
    const TableSession& source = change->state.sessions[0];
    // Asserted before indexing, so a wrong count ends the test instead of reading past the list.
    ASSERT_EQ(source.kots.size(), 1);
    EXPECT_EQ(source.kots[0].id, "k1");
    EXPECT_EQ(source.kots[0].printerJobs.size(), 1);
    const TableSession& split = change->state.sessions.back();
    ASSERT_EQ(split.kots.size(), 2);
    EXPECT_EQ(split.kots[1].id, "k2");  // moved whole, with its id and printer job
    EXPECT_EQ(split.kots[1].printerJobs.size(), 1);
    // The new session holds tickets 1 and 2, so it goes on at 3. The source is left with KOT 1
    // only and goes on at 2.
    EXPECT_EQ(split.nextKotNumber(), 3);
    EXPECT_EQ(source.nextKotNumber(), 2);
}

TEST(FloorHandlersTest, TwoTablesSharingOneSessionAreNotMergedIntoThemselves) {
    const FloorContext context{.now = kNow, .newId = [] { return QStringLiteral("unused"); }};
    RestaurantState state = floor();
    // Both tables are linked, so the merge gets past its check for a session and is stopped only
    // by finding the same session on both sides. Folding s1 into itself would turn 4 teas into 8.
    setTable(state, "t3", TableStatus::occupied, "s1");
    EXPECT_FALSE(applyFloorEvent(state, MergeTables{"t1", "t3"}, context));
}

// T1 opened at seven and T2 at half past: merging T1 into T2 showed both tables running since half
// past, the older table's half hour gone from its clock and from its sitting.
TEST(FloorHandlersTest, AMergedSessionRunsFromTheEarlierOfTheTwoOpenings) {
    const FloorContext context{.now = kNow, .newId = [] { return QStringLiteral("unused"); }};
    // Half an hour in lies beyond kNow, which is ten minutes in. That doesn't matter here, as the
    // merge picks the earlier of the two openings without comparing them to the current time.
    const QDateTime later = kOpened.addSecs(30 * 60);
    struct Case {
        const char* name;
        MergeTables event;
        const char* kept;
    };
    // The first id in MergeTables is the table whose session survives. Here that is s2, the later
    // one, so its start has to move back to kOpened; in the second case s1 already has the earlier
    // start and must keep it.
    const Case kCases[] = {{"the older table folded into the newer", MergeTables{"t2", "t1"}, "s2"},
                           {"the newer table folded into the older", MergeTables{"t1", "t2"}, "s1"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RestaurantState state = floor();
        sessionOf(state, "s2").openedAt = later;
        const std::optional<FloorChange> merged = applyFloorEvent(state, c.event, context);
        ASSERT_TRUE(merged);
        // A copy that can be changed, since sessionOf and tableOf take a non-const state.
        RestaurantState after = merged->state;
        EXPECT_EQ(sessionOf(after, c.kept).openedAt, kOpened);
        for (const char* table : {"t1", "t2"}) EXPECT_EQ(tableOf(after, table).activeSessionId, std::optional<QString>(c.kept));
    }
}

// T2 merged into T1, then T1 into T3: T2 was left pointing at T1's cancelled session, showing busy
// with an order no one could bill, and the bill of T3 never freed it.
TEST(FloorHandlersTest, EveryTableOfAMergedChainFollowsItAndIsFreedByItsBill) {
    const FloorContext context{.now = kNow, .newId = [] { return QStringLiteral("unused"); }};
    RestaurantState state = floor();
    // T3 gets a running session of its own, because a merge needs a session on both tables.
    setTable(state, "t3", TableStatus::runningOrder, "s3");
    state.sessions.append(TableSession{.id = "s3", .tableId = "t3", .tableLabel = "T3", .openedAt = kOpened,
                                       .updatedAt = kOpened, .lines = {line("o1", "lassi", 1, 1)}});
    std::optional<FloorChange> first = applyFloorEvent(state, MergeTables{"t1", "t2"}, context);
    ASSERT_TRUE(first);
    // Starts from the state of the first merge, where T2 already points at s1. T2 isn't named in
    // this event and follows only because its link matches the session being folded away.
    std::optional<FloorChange> second = applyFloorEvent(first->state, MergeTables{"t3", "t1"}, context);
    ASSERT_TRUE(second);
    RestaurantState merged = second->state;
    // The table folded in directly comes first, then those it had gathered before: t1, then t2.
    EXPECT_EQ(sessionOf(merged, "s3").mergedTableIds, (QList<QString>{"t1", "t2"}));
    for (const char* id : {"t1", "t2", "t3"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(tableOf(merged, id).activeSessionId, std::optional<QString>("s3"));
        // Only the table that kept its session shows a running order. The id is compared through
        // std::string because comparing two const char* would compare addresses.
        EXPECT_EQ(tableOf(merged, id).status, id == std::string("t3") ? TableStatus::runningOrder : TableStatus::occupied);
    }

    // A due of 0 frees the tables. The event names only s3, so T1 and T2 must be reached through
    // the merged session.
    std::optional<FloorChange> billed =
        applyFloorEvent(merged, CloseSessionAfterBill{"s3", "b3", "INV-3", 0}, context);
    ASSERT_TRUE(billed);
    for (const char* id : {"t1", "t2", "t3"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(tableOf(billed->state, id).status, TableStatus::available);
        EXPECT_EQ(tableOf(billed->state, id).activeSessionId, std::nullopt);
    }
}

}  // namespace
}  // namespace morvane
