// The kitchen ticket handlers as tables: from a small floor and one event, the sessions, the
// audit entry, and the slips, rings and log entries started after the save, recorded by fakes.
#include <gtest/gtest.h>

#include "features/restaurant/domain/kot_tally.h"
#include "features/restaurant/domain/table_json.h"
#include "features/restaurant/presentation/bloc/floor_handlers.h"

namespace morvane {
namespace {

// The two times lie 600,000 ms, ten minutes, apart, so a session that a handler touched can be
// told from one still at its opening time.
const QDateTime kOpened = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'700'000'600'000);

// One id serves as line id, product id and name, so an order line and a ticket line made with the
// same id match on all three.
TableOrderLine line(const char* id, double quantity, double sent, const char* category) {
    return {.lineId = id, .productId = id, .name = id, .price = 10, .quantity = quantity, .kotSentQty = sent,
            .category = category};
}

// Builds the ticket's side of the same item; prep status and the ready fields stay at their
// defaults.
KotTicketLine kotLine(const char* id, double quantity, const char* category) {
    return {.lineId = id, .productId = id, .name = id, .quantity = quantity, .category = category};
}

// The printer's name is its id behind a "P ", so a slip's stationName can be told from its
// printerId.
KotPrinterJob job(const char* id, const char* printer, QList<KotTicketLine> lines,
                  KotPrintStatus status = KotPrintStatus::pending) {
    return {.id = id, .printerId = printer, .printerName = QStringLiteral("P ") + printer, .lines = std::move(lines),
            .printStatus = status};
}

// s1 at T5: 3 tea (drinks, 3 sent on KOT 1), 1 dosa (food, none sent), 1 lassi sent twice over.
// KOT 1 went to the kitchen (dosa-free) and the bar; s2 is billed; s3 is takeaway.
RestaurantState floor() {
    // The state is built anew on each call, so a test can change its copy and still compare with a
    // fresh floor().
    RestaurantState state{.loaded = true};
    state.tables = {DiningTable{.id = "t5", .label = "T5", .sortOrder = 5, .status = TableStatus::runningOrder,
                                .activeSessionId = QStringLiteral("s1")}};
    TableSession s1{.id = "s1", .tableId = "t5", .tableLabel = "T5", .openedAt = kOpened, .updatedAt = kOpened,
                    .guestCount = 3, .waiterName = "Ravi",
                    .lines = {line("tea", 3, 3, "Drinks"), line("dosa", 1, 0, "Food"), line("lassi", 1, 2, "Drinks")},
                    .isHeld = true};
    // The ticket starts as failed with an error while both of its jobs are pending. A handler that
    // kept the old status instead of working it out from the jobs would show up. Its two tea lines
    // share one line id and add up to the 3 sent.
    s1.kots = {KotTicket{.id = "k1", .kotNumber = 1, .createdAt = kOpened,
                         .lines = {kotLine("tea", 2, "Drinks"), kotLine("tea", 1, "Drinks")},
                         .printerJobs = {job("j1", "bar", {kotLine("tea", 2, "Drinks")}),
                                         job("j2", "kitchen", {kotLine("tea", 1, "Drinks")})},
                         .printStatus = KotPrintStatus::failed, .printError = QStringLiteral("paper out")}};
    TableSession s2{.id = "s2", .tableId = "t6", .tableLabel = "T6", .lines = {line("idli", 2, 2, "Food")},
                    .status = TableSessionStatus::billed, .tokenNo = "014"};
    // No printer jobs here, which exercises the paths for tickets stored without them. Both lines
    // share the id "idli", 1 and 1 for the 2 sent.
    s2.kots = {KotTicket{.id = "k7", .kotNumber = 1,
                         .lines = {kotLine("idli", 1, "Food"), kotLine("idli", 1, "Food")}}};
    // No table and no label, but a token already set: the case for a summary without a table and a
    // token that must stay.
    TableSession s3{.id = "s3", .lines = {line("tea", 1, 0, "Drinks")}, .tokenNo = "009"};
    state.sessions = {s1, s2, s3};
    return state;
}

// Dereferences without a check, so the id must exist in the state. The reference is good only
// until the state is reassigned or its sessions change.
TableSession& sessionOf(RestaurantState& state, const char* id) {
    return *state.sessionById(QString::fromLatin1(id));
}
const TableSession& sessionOf(const RestaurantState& state, const char* id) {
    return *state.sessionById(QString::fromLatin1(id));
}

// Fakes for everything the handlers start outside the state. The services capture `this`, so an
// Outside has to stay where it was made; a copy's services would still write to the original's
// log.
struct Outside {
    QStringList log;  // every call to the services, in order
    QList<KitchenTicketRequest> slips;
    int ids = 0;
    KotServices services{
        // Drinks to the bar, everything else to the kitchen, in the order first met.
        .routeJobs = [](const QList<KotTicketLine>& lines) {
            QList<KotPrinterJob> jobs;
            for (const KotTicketLine& l : lines) {
                const QString printer = l.category == "Drinks" ? "bar" : "kitchen";
                // Finds the printer's job or starts a new one: tea, dosa, lassi gives a bar job
                // with tea and lassi, then a kitchen job with dosa.
                auto it = std::find_if(jobs.begin(), jobs.end(), [&](const auto& j) { return j.printerId == printer; });
                // insert returns the place of the new job, so the append below works the same for
                // a found job and a new one. Its id is the printer's behind "r-", such as "r-bar".
                if (it == jobs.end()) it = jobs.insert(jobs.end(), job(qPrintable("r-" + printer), qPrintable(printer), {}));
                it->lines.append(l);
            }
            return jobs;
        },
        .printSlip = [this](KitchenTicketRequest slip) {
            // A slip without a printer id is logged as "default", which makes the fallback printer
            // visible in the log.
            log.append("slip to " + slip.printerId.value_or("default"));
            slips.append(std::move(slip));
        },
        .ringStaff = [this](const QString& kind, const QString& table, int ticket) {
            log.append(QStringLiteral("ring %1 %2 %3").arg(kind, table).arg(ticket));
        },
        .recordActivity = [this](const QString& action, const QString& summary, const QString& entity) {
            log.append(QStringLiteral("activity %1 '%2' %3").arg(action, summary, entity));
        }};

    // Sends the event through applyFloorEvent and runs the callbacks at once, in their order, in
    // place of the save that would come first. Without a change nothing runs, so an empty log also
    // shows that a refused event started nothing.
    std::optional<FloorChange> apply(const RestaurantState& state, const RestaurantEvent& event) {
        // Ids count up from "id-1" and go on across calls on the same Outside, so the expected
        // ticket ids are known beforehand.
        const FloorContext context{.now = kNow, .newId = [this] { return QStringLiteral("id-%1").arg(++ids); },
                                   .kot = &services};
        std::optional<FloorChange> change = applyFloorEvent(state, event, context);
        if (change)
            for (const auto& start : change->afterwards) start();
        return change;
    }
};

// Turns the sessions, the last ticket id and the last error into one text, so a mismatch prints
// the full contents of both sides. Tables are not part of it.
std::string describe(const RestaurantState& state) {
    std::string out;
    for (const TableSession& s : state.sessions) out += tableSessionToJson(s).dump() + "\n";
    out += "lastKotId=" + state.lastKotId.value_or("-").toStdString();
    out += " lastError=" + state.lastError.value_or("-").toStdString();
    return out;
}

TEST(KotHandlersTest, SendingCutsATicketFromTheUnsentQuantities) {
    RestaurantState before = floor();
    // Leaves 3 - 1 = 2 teas to send, so the ticket must show the difference and not the whole
    // line.
    sessionOf(before, "s1").lines[0].kotSentQty = 1;  // 2 of the 3 teas still unsent
    // An error left from something else, to show that a successful send clears it.
    before.lastError = QStringLiteral("T2 is busy — free it before reopen");
    Outside outside;
    // The send drew the order's token for it.
    const std::optional<FloorChange> change = outside.apply(before, SendKotForSession{"s1", "A-7"});
    ASSERT_TRUE(change);

    // Built from the state before with only the wanted edits, so any other change to a session
    // fails the comparison.
    RestaurantState expected = before;
    TableSession& s1 = sessionOf(expected, "s1");
    s1.lines[0].kotSentQty = 3;
    s1.lines[1].kotSentQty = 1;
    s1.tokenNo = "A-7";
    s1.updatedAt = kNow;
    s1.isHeld = false;
    // The lassi is missing because more of it was sent than ordered. The bar's job comes first
    // because tea is the first line routed.
    s1.kots.append({.id = "id-1", .kotNumber = 2, .createdAt = kNow,
                    .lines = {kotLine("tea", 2, "Drinks"), kotLine("dosa", 1, "Food")},
                    .printerJobs = {job("r-bar", "bar", {kotLine("tea", 2, "Drinks")}),
                                    job("r-kitchen", "kitchen", {kotLine("dosa", 1, "Food")})}});
    expected.lastKotId = "id-1";
    expected.lastError.reset();
    EXPECT_EQ(describe(change->state), describe(expected));
    EXPECT_TRUE(change->save);
    EXPECT_TRUE(change->scheduleSync);
    // Items is the sum of the quantities cut, 2 teas and 1 dosa, not the number of lines.
    EXPECT_EQ(change->audit, (RestaurantAuditEntry{.action = "send_kot", .tableId = "t5", .tableLabel = "T5",
                                                   .sessionId = "s1", .details = "KOT#2 items=3 printers=2"}));
    // No slip appears in the log: a send stores the printer jobs on the ticket and does not print
    // them itself.
    EXPECT_EQ(outside.log, (QStringList{"ring kot_new T5 2",
                                        "activity kot_sent 'Sent ticket 2 to the kitchen · Table 5' id-1"}));
}

TEST(KotHandlersTest, ASendWithNothingNewOnlyReportsAndATakeawayKeepsItsToken) {
    Outside outside;
    RestaurantState nothing = floor();
    // What remains is tea with 3 of 3 sent and lassi with 2 of 1 sent, so no line has anything
    // pending.
    sessionOf(nothing, "s1").lines.removeAt(1);  // the unsent dosa; the over-sent lassi sends nothing
    const std::optional<FloorChange> refused = outside.apply(nothing, SendKotForSession{"s1"});
    ASSERT_TRUE(refused);
    // A refusal is a change that carries a message but is not saved; the sessions must equal the
    // ones before.
    EXPECT_FALSE(refused->save);
    EXPECT_EQ(refused->state.lastError, "No new items to send to kitchen");
    EXPECT_EQ(refused->state.sessions, nothing.sessions);
    EXPECT_FALSE(refused->audit);
    // These two give no change at all, unlike the refusal above, which still reports its reason.
    EXPECT_FALSE(outside.apply(floor(), SendKotForSession{"s2"}));  // billed
    EXPECT_FALSE(outside.apply(floor(), SendKotForSession{"gone"}));
    EXPECT_TRUE(outside.log.isEmpty());

    // A token drawn while the order already had one never replaces what the kitchen saw.
    const std::optional<FloorChange> takeaway = outside.apply(floor(), SendKotForSession{"s3", "C39F-004"});
    ASSERT_TRUE(takeaway);
    EXPECT_EQ(sessionOf(takeaway->state, "s3").tokenNo, "009");
    // The label is empty, hence the two blanks in the ring entry and no table after the summary.
    // The ticket is number 1, as s3 had none.
    EXPECT_EQ(outside.log, (QStringList{"ring kot_new  1", "activity kot_sent 'Sent ticket 1 to the kitchen' id-1"}));
}

TEST(KotHandlersTest, EachJobResultSetsTheTicketStatusFromAllItsJobs) {
    // Each row starts from a fresh floor, with both jobs pending and the ticket failed with "paper
    // out".
    struct Case {
        const char* name;
        UpdateKotPrintStatus event;
        QList<KotPrintStatus> jobsAfter;  // j1, j2
        KotPrintStatus ticketAfter;
        std::optional<QString> errorAfter;
    };
    const auto printed = KotPrintStatus::printed, failed = KotPrintStatus::failed, pending = KotPrintStatus::pending;
    // In the first row it is the ticket that starts as failed; its other job is pending, so the
    // ticket turns pending. The old error stays in both printed rows, as one job is still open,
    // while the failing row replaces it with its own.
    const Case cases[] = {
        {"printed beside a failed job", {"s1", "k1", printed, std::nullopt, "j1", 1}, {printed, pending}, pending,
         "paper out"},
        {"a failure names itself", {"s1", "k1", failed, "offline", "j2", 2}, {pending, failed}, failed, "offline"},
        {"printed beside a pending job", {"s1", "k1", printed, std::nullopt, "j2", 1}, {pending, printed}, pending,
         "paper out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outside outside;
        const std::optional<FloorChange> change = outside.apply(floor(), c.event);
        ASSERT_TRUE(change);
        // A print result neither schedules a sync nor leaves an audit entry.
        EXPECT_FALSE(change->scheduleSync);
        EXPECT_FALSE(change->audit);
        const KotTicket& ticket = sessionOf(change->state, "s1").kots[0];
        EXPECT_EQ(ticket.printerJobs[0].printStatus, c.jobsAfter[0]);
        EXPECT_EQ(ticket.printerJobs[1].printStatus, c.jobsAfter[1]);
        EXPECT_EQ(ticket.printStatus, c.ticketAfter);
        EXPECT_EQ(ticket.printError, c.errorAfter);
    }

    // Both jobs printed: the ticket is printed and its last error goes.
    Outside outside;
    // The second event is applied to the state the first one returned; only together do they
    // complete the ticket.
    std::optional<FloorChange> first = outside.apply(floor(), UpdateKotPrintStatus{"s1", "k1", printed, {}, "j1", 1});
    std::optional<FloorChange> both =
        outside.apply(first->state, UpdateKotPrintStatus{"s1", "k1", printed, {}, "j2", 3});
    KotTicket& done = sessionOf(both->state, "s1").kots[0];
    EXPECT_EQ(done.printStatus, printed);
    EXPECT_FALSE(done.printError);
    // The count is taken from the event as it stands, not added up: one result with attempt 3
    // stores 3.
    EXPECT_EQ(done.printerJobs[1].attemptCount, 3);
    EXPECT_EQ(done.printerJobs[1].printedAt, kNow);
    EXPECT_EQ(sessionOf(both->state, "s1").updatedAt, kNow);

    // A ticket stored without jobs takes the status of its one legacy job.
    std::optional<FloorChange> legacy =
        outside.apply(floor(), UpdateKotPrintStatus{"s2", "k7", failed, "No paper", "legacy-k7", 1});
    // The job id matches nothing, as k7 has no jobs, so the status comes from the event itself.
    EXPECT_EQ(sessionOf(legacy->state, "s2").kots[0].printStatus, failed);
    EXPECT_EQ(sessionOf(legacy->state, "s2").kots[0].printError, "No paper");

    // An id that names nothing changes no ticket, but the session is still saved.
    std::optional<FloorChange> stray = outside.apply(floor(), UpdateKotPrintStatus{"s1", "k9", printed, {}, "j1", 1});
    ASSERT_TRUE(stray);
    // A job id that does exist on another ticket must not be touched when the ticket id is wrong,
    // so all of the session's tickets are compared.
    EXPECT_EQ(sessionOf(stray->state, "s1").kots, floor().sessions[0].kots);
    EXPECT_EQ(sessionOf(stray->state, "s1").updatedAt, kNow);
    EXPECT_FALSE(outside.apply(floor(), UpdateKotPrintStatus{"gone", "k1", printed, {}, "j1", 1}));
}

TEST(KotHandlersTest, ACancelledTicketPutsItsItemsBackAndVoidsOnEachOfItsPrinters) {
    Outside outside;
    const std::optional<FloorChange> change = outside.apply(floor(), CancelKotTicket{"s1", "k1"});
    ASSERT_TRUE(change);
    // The reference points into `change`, which lives to the end of the test.
    const TableSession& s1 = change->state.sessions[0];
    EXPECT_EQ(s1.lines[0].kotSentQty, 0);  // 3 sent, 3 taken back
    EXPECT_EQ(s1.lines[0].quantity, 3);
    EXPECT_EQ(s1.lines[2].kotSentQty, 2);  // not on the ticket: untouched
    EXPECT_EQ(s1.kots[0].printStatus, KotPrintStatus::cancelled);
    EXPECT_FALSE(s1.kots[0].printError);
    // The jobs keep the status they had; only the ticket itself is marked as cancelled.
    EXPECT_EQ(s1.kots[0].printerJobs, floor().sessions[0].kots[0].printerJobs);
    EXPECT_TRUE(change->scheduleSync);
    EXPECT_EQ(change->audit, (RestaurantAuditEntry{.action = "cancel_kot", .tableId = "t5", .tableLabel = "T5",
                                                   .sessionId = "s1", .details = "KOT#1"}));
    // The slips go out in the order of the ticket's jobs, and the ring follows them.
    EXPECT_EQ(outside.log, (QStringList{"slip to bar", "slip to kitchen", "ring kot_void T5 1"}));
    ASSERT_EQ(outside.slips.size(), 2);
    for (const KitchenTicketRequest& slip : outside.slips) {
        EXPECT_TRUE(slip.voidSlip);
        EXPECT_EQ(slip.ticket, floor().sessions[0].kots[0]);  // as it was before the cancel
        EXPECT_EQ(slip.tableLabel, "T5");
        EXPECT_EQ(slip.waiterName, "Ravi");
        EXPECT_EQ(slip.guestCount, 3);
    }
    // The slip's ticket has both tea lines, but the bar prints only the 2 teas of its own job.
    EXPECT_EQ(outside.slips[0].linesOverride, (QList<KotTicketLine>{kotLine("tea", 2, "Drinks")}));
    EXPECT_EQ(outside.slips[1].stationName, "P kitchen");

    // Uses the state after the first cancel, where the ticket is already cancelled; the next line
    // tries a ticket id that is not there.
    EXPECT_FALSE(outside.apply(change->state, CancelKotTicket{"s1", "k1"}));  // already cancelled
    EXPECT_FALSE(outside.apply(floor(), CancelKotTicket{"s1", "k9"}));

    // A ticket stored without jobs voids on the default kitchen printer, with every line.
    Outside legacy;
    RestaurantState lowered = floor();
    // The ticket's two lines take 1 + 1 = 2 from the 1 still marked as sent; the result of -1 is
    // raised to 0.
    sessionOf(lowered, "s2").lines[0].kotSentQty = 1;  // below the ticket's 2: held at 0
    const std::optional<FloorChange> old = legacy.apply(lowered, CancelKotTicket{"s2", "k7"});
    ASSERT_TRUE(old);
    EXPECT_EQ(old->state.sessions[1].lines[0].kotSentQty, 0);
    EXPECT_EQ(legacy.log, (QStringList{"slip to default", "ring kot_void T6 1"}));
    // No override means the slip is not narrowed to a job's lines, so the ticket's own lines
    // stand.
    EXPECT_FALSE(legacy.slips[0].linesOverride);
    EXPECT_EQ(legacy.slips[0].tokenNo, "014");
}

TEST(KotHandlersTest, QuantitiesTakenBackMakeAVoidTicketWhoseSlipsGoWhereTheirItemsPrint) {
    RestaurantState before = floor();
    // With tickets 1 to 3 present the void ticket has to become number 4, which tells a drawn
    // number from a repeated one.
    sessionOf(before, "s1").kots.append({KotTicket{.id = "k2", .kotNumber = 2}, KotTicket{.id = "k3", .kotNumber = 3}});
    Outside outside;
    const QList<KotTicketLine> back = {kotLine("tea", 1, "Drinks"), kotLine("dosa", 1, "Food")};
    const std::optional<FloorChange> change = outside.apply(before, VoidSentLines{"s1", back});
    ASSERT_TRUE(change);
    const TableSession& s1 = change->state.sessions[0];
    // The order's lines are as before, since the event only records what was taken back.
    EXPECT_EQ(s1.lines, before.sessions[0].lines);
    ASSERT_EQ(s1.kots.size(), 4);
    // Compared as a whole, so a printer job left on the void ticket would fail here although its
    // slips were routed.
    EXPECT_EQ(s1.kots[3], (KotTicket{.id = "id-1", .kotNumber = 4, .createdAt = kNow, .lines = back,
                                     .printStatus = KotPrintStatus::cancelled, .voidsSent = true}));
    EXPECT_TRUE(change->scheduleSync);
    EXPECT_FALSE(change->audit);
    EXPECT_EQ(outside.log, (QStringList{"slip to bar", "slip to kitchen", "ring kot_void T5 4"}));
    // Each printer gets only its own item, though the ticket behind both slips lists the two of
    // them.
    EXPECT_EQ(outside.slips[0].linesOverride, (QList<KotTicketLine>{back[0]}));
    EXPECT_EQ(outside.slips[1].linesOverride, (QList<KotTicketLine>{back[1]}));
    EXPECT_EQ(outside.slips[1].ticket.kotNumber, 4);

    // An empty list and an unknown session give no change, so neither draws a ticket number.
    EXPECT_FALSE(outside.apply(before, VoidSentLines{"s1", {}}));
    EXPECT_FALSE(outside.apply(before, VoidSentLines{"gone", back}));
    EXPECT_TRUE(outside.apply(before, VoidSentLines{"s2", back}));  // a billed session too
}

TEST(KotHandlersTest, ASentLineVoidedAndBilledTheLessTalliesWithItsBillAndItsOrder) {
    // Three teas went to the kitchen; one is taken back, so the table is billed for two.
    RestaurantState before = floor();
    // The order as it stands after the taking back: 2 ordered and 2 marked as sent, while KOT 1
    // still lists 2 + 1 = 3 teas.
    sessionOf(before, "s1").lines = {line("tea", 2, 2, "Drinks")};
    Outside outside;
    const std::optional<FloorChange> change = outside.apply(before, VoidSentLines{"s1", {kotLine("tea", 1, "Drinks")}});
    ASSERT_TRUE(change);
    const TableSession& s1 = sessionOf(change->state, "s1");
    // The kitchen's side comes to 3 sent less 1 voided, which is 2, the same as billed here and
    // ordered above.
    const Bill bill{.items = {BillLineItem{.productId = "tea", .name = "tea", .quantity = 2, .unit = "pcs"}}};
    EXPECT_TRUE(KotTally::vsBill(s1, bill).isBalanced());
    EXPECT_TRUE(KotTally::vsOrder(s1).isBalanced());
    // The session now holds two tickets, but the void one is not counted.
    EXPECT_EQ(KotTally::vsBill(s1, bill).kotCount, 1);
    // Billed for all three after all: the kitchen was told to stop one, so that is a mismatch.
    const Bill full{.items = {BillLineItem{.productId = "tea", .name = "tea", .quantity = 3, .unit = "pcs"}}};
    // 3 billed against the 2 that remain with the kitchen.
    EXPECT_FALSE(KotTally::vsBill(s1, full).isBalanced());
}

TEST(KotHandlersTest, TheKitchenRingsOnceWhenTheLastLineOfATicketIsReady) {
    Outside outside;
    RestaurantState state = floor();
    // Carries the state on from one mark to the next, so the steps below build on each other; a
    // refused event leaves it alone.
    auto prep = [&](const char* session, const char* kot, KotPrepStatus status, std::optional<QString> lineId,
                    const char* actor) {
        std::optional<FloorChange> change = outside.apply(state, UpdateKotLinePrepStatus{session, kot, status, lineId, actor});
        if (change) state = change->state;
        return change;
    };
    // Both lines of KOT 1 carry the line id "tea": mark the billed s2's two idli lines one by one
    // through a ticket with distinct ids instead.
    sessionOf(state, "s2").kots[0].lines[1].lineId = "idli-2";

    // The blanks around the name are there to show that it is trimmed, both in the audit entry and
    // on the line.
    std::optional<FloorChange> first = prep("s2", "k7", KotPrepStatus::ready, "idli", " Chef ");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->audit, (RestaurantAuditEntry{.action = "kot_prep_ready", .tableId = "t6", .tableLabel = "T6",
                                                  .sessionId = "s2", .details = "KOT#1 line=idli→ready by=Chef"}));
    // One of two lines is ready, so the ticket is not done and nothing rings.
    EXPECT_TRUE(outside.log.isEmpty());
    // Points into `state`, which the next prep call replaces, so it is read only before that.
    const KotTicketLine& idli = sessionOf(state, "s2").kots[0].lines[0];
    EXPECT_EQ(idli.readyAt, kNow);
    EXPECT_EQ(idli.readyBy, "Chef");
    EXPECT_EQ(sessionOf(state, "s2").kots[0].lines[1].prepStatus, KotPrepStatus::pending);

    // This mark completes the ticket. It has no actor, which must not keep it from ringing.
    prep("s2", "k7", KotPrepStatus::ready, "idli-2", "");
    EXPECT_EQ(outside.log, (QStringList{"ring kot_ready T6 1", "activity kot_ready 'Ticket 1 is ready · Table 6' k7"}));
    prep("s2", "k7", KotPrepStatus::ready, std::nullopt, "Chef");
    EXPECT_EQ(outside.log.size(), 2);  // already done: no second ring
    // Served also counts as done, so going from ready to served starts no new ring.
    const std::optional<FloorChange> served = prep("s2", "k7", KotPrepStatus::served, std::nullopt, "Anil");
    EXPECT_EQ(served->audit->details, "KOT#1 all→served by=Anil");
    EXPECT_EQ(sessionOf(state, "s2").kots[0].lines[0].readyAt, kNow);  // the first time it left pending
    // The name follows the latest mark, unlike the time, which stays with the first.
    EXPECT_EQ(sessionOf(state, "s2").kots[0].lines[0].readyBy, "Anil");
    // Back to pending clears both the time and the name, and writes nothing to the log.
    prep("s2", "k7", KotPrepStatus::pending, std::nullopt, "Anil");
    EXPECT_FALSE(sessionOf(state, "s2").kots[0].lines[0].readyAt);
    EXPECT_EQ(sessionOf(state, "s2").kots[0].lines[0].readyBy, "");
    EXPECT_EQ(outside.log.size(), 2);

    // Two separate reasons to refuse: a cancelled ticket in an open session, and a live ticket in
    // a cancelled session.
    RestaurantState cancelled = floor();
    sessionOf(cancelled, "s1").kots[0].printStatus = KotPrintStatus::cancelled;
    sessionOf(cancelled, "s2").status = TableSessionStatus::cancelled;
    EXPECT_FALSE(outside.apply(cancelled, UpdateKotLinePrepStatus{"s1", "k1", KotPrepStatus::ready, {}, "Chef"}));
    EXPECT_FALSE(outside.apply(cancelled, UpdateKotLinePrepStatus{"s2", "k7", KotPrepStatus::ready, {}, "Chef"}));
}

// A table moved without a word to the kitchen had its food carried to the table the guests left.
TEST(KotHandlersTest, MovingATableTellsEveryPrinterOfWhatItWasSentWhereItNowGoes) {
    // The three quantities are set on the lines of s1 before the move; the expected printers
    // follow from the order of the lines, tea, dosa, lassi.
    struct Case {
        const char* name;
        double dosaSent;
        double teaSent;
        double lassiSent;
        QStringList printers;  // one move slip each, in the order the lines first reach them
    };
    // Tea and lassi in the first row share the bar, so two sent lines make one slip. In the second
    // row tea comes before dosa, which puts the bar ahead of the kitchen.
    const Case cases[] = {
        {"drinks only: the bar", 0, 3, 2, {"bar"}},
        {"food too: the kitchen as well", 1, 3, 0, {"bar", "kitchen"}},
        {"nothing sent yet: no slip", 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestaurantState before = floor();
        before.tables.append(DiningTable{.id = "t7", .label = "T7", .sortOrder = 7});
        TableSession& s1 = sessionOf(before, "s1");
        // Set through the reference before the event is applied; each field goes to the line of
        // its own name, not in the order of the struct.
        s1.lines[0].kotSentQty = c.teaSent;
        s1.lines[1].kotSentQty = c.dosaSent;
        s1.lines[2].kotSentQty = c.lassiSent;
        Outside outside;
        ASSERT_TRUE(outside.apply(before, TransferTable{"t5", "t7"}));
        QStringList printers;
        for (const KitchenTicketRequest& slip : outside.slips) {
            // A slip for the default printer would add an empty string here and so fail the
            // comparison at the end of the loop.
            printers.append(slip.printerId.value_or(QString()));
            EXPECT_EQ(slip.movedFrom, "T5");
            // The session already carries its new label when the slips are made; the old one
            // survives only in movedFrom.
            EXPECT_EQ(slip.tableLabel, "T7");
            EXPECT_FALSE(slip.voidSlip);
            EXPECT_EQ(slip.waiterName, "Ravi");
            EXPECT_EQ(slip.ticket.createdAt, kNow) << "the time of the move";
            for (const KotTicketLine& sent : slip.linesOverride.value_or(QList<KotTicketLine>{})) {
                // The slip must give the sent quantity and not the ordered one: the lassi is
                // ordered once but was sent twice, so 2 is expected.
                const double expected = sent.lineId == "tea" ? c.teaSent : sent.lineId == "dosa" ? c.dosaSent : c.lassiSent;
                EXPECT_EQ(sent.quantity, expected) << sent.lineId.toStdString() << ": what the kitchen was sent";
            }
        }
        // The count matters as well as the order: one slip per printer, and none when nothing was
        // sent.
        EXPECT_EQ(printers, c.printers);
    }
}

// A merge moves the other table's order too: the kitchen is told its sent food now goes to the
// kept table, and only that, as the kept table's own tickets stand.
TEST(KotHandlersTest, MergingATableTellsTheKitchenWhereTheOtherTablesFoodNowGoes) {
    // Run once with the idli sent and once with it unsent, as only food the kitchen knows of calls
    // for a slip.
    for (const double idliSent : {2.0, 0.0}) {
        SCOPED_TRACE(idliSent);
        RestaurantState before = floor();
        before.tables.append(DiningTable{.id = "t8", .label = "T8", .sortOrder = 8, .status = TableStatus::runningOrder,
                                         .activeSessionId = QStringLiteral("s4")});
        // The tea has not been sent in either run, so it must not appear on the slip.
        before.sessions.append(TableSession{.id = "s4", .tableId = "t8", .tableLabel = "T8", .waiterName = "Meena",
                                            .lines = {line("idli", 2, idliSent, "Food"), line("tea", 1, 0, "Drinks")}});
        Outside outside;
        // The first table is the one that is kept: the slip below goes from T8 to T5.
        ASSERT_TRUE(outside.apply(before, MergeTables{"t5", "t8"}));
        if (idliSent == 0) {
            EXPECT_TRUE(outside.slips.isEmpty()) << "the kitchen never heard of the other table's order";
            continue;
        }
        // A single slip, although the kept table has 3 teas and 2 lassi sent: those stay where
        // they are.
        ASSERT_EQ(outside.slips.size(), 1);
        const KitchenTicketRequest& slip = outside.slips[0];
        EXPECT_EQ(slip.printerId, "kitchen");
        EXPECT_EQ(slip.movedFrom, "T8");
        EXPECT_EQ(slip.tableLabel, "T5");
        EXPECT_EQ(slip.waiterName, "Ravi") << "the kept table's waiter serves it now";
        // Only the 2 idli that were sent are listed; neither the unsent tea nor any line of the
        // kept table is among them.
        EXPECT_EQ(slip.linesOverride, (QList<KotTicketLine>{kotLine("idli", 2, "Food")}));
    }
}

}  // namespace
}  // namespace morvane
