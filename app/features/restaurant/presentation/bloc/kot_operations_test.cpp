// Sending and printing kitchen tickets with the real floor owner, a print service scripted per
// printer and a fake clock: every printer printing, some, none, retries, takeaway, the token slip,
// an error left in the state by an earlier event, and an owner too slow to answer.
#include "features/restaurant/presentation/bloc/kot_operations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHash>

#include "core/utils/timer_awaits.h"
#include "features/restaurant/data/kot_print_router.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/presentation/bloc/kot_printing.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/print_service_rig.h"
#include "tests/support/scripted_kot_printing.h"
#include "tests/support/started_task.h"
#include "tests/support/synced_stowbox.h"

namespace morvane {
namespace {

// The real owner, answering every request only after `delayMs` of the fake time.
class SlowOwner final : public RestaurantOwner {
public:
    SlowOwner(RestaurantBloc& bloc, TimerSource& timers, int delayMs) : m_bloc(bloc), m_timers(timers), m_delay(delayMs) {}
    const RestaurantState& state() const override { return m_bloc.state(); }
    // Passes straight through, so only requests are slow and a status event reaches the bloc at
    // once.
    void add(RestaurantEvent event) override { m_bloc.add(std::move(event)); }
    QCoro::Task<RestaurantState> request(RestaurantEvent event) override {
        // The pause comes before the bloc sees the event, so the ticket itself is cut late, not
        // just answered late.
        co_await pauseFor(m_timers, m_delay);
        // Named: GCC 12 destroys a temporary inside a co_await expression twice.
        RestaurantState answer = co_await m_bloc.request(std::move(event));
        co_return answer;
    }

private:
    RestaurantBloc& m_bloc;
    TimerSource& m_timers;
    int m_delay;
};

// What a send has to cut is `quantity` less `sent`: 2 and 0 leave 2 open. The id doubles as the
// name, so a test can tell a printed line by it.
TableOrderLine line(const char* id, double quantity, double sent, const char* category) {
    return {.lineId = id, .productId = id, .name = id, .price = 50, .quantity = quantity, .kotSentQty = sent,
            .category = category};
}

// The name is built from the id, so a ticket for `k` should show the station `P k`.
ConfiguredPrinter printer(const char* id, PrinterRole role, QStringList categories) {
    return {.id = id, .name = QStringLiteral("P ") + id, .mac = QStringLiteral("q-") + id, .role = role,
            .categories = std::move(categories), .link = "windows"};
}

// Two printers split by category, a table with a running order and an order without a table, on
// real stores and a real bloc. Only time, printing and the token series are played.
class KotOperationsTest : public ::testing::Test {
protected:
    KotOperationsTest() {
        // Food goes to `k` and Drinks to `b`, so the two lines of `s1` become two jobs, the
        // kitchen's first.
        printers.saveProfiles({printer("k", PrinterRole::kot, {"Food"}), printer("b", PrinterRole::bar, {"Drinks"})});
        store.saveTables({DiningTable{.id = "t5", .label = "T5", .sortOrder = 5, .status = TableStatus::runningOrder,
                                      .activeSessionId = QStringLiteral("s1")},
                          DiningTable{.id = "t6", .label = "T6", .sortOrder = 6}});
        // `s1` brings its token along and draws none. `s2` has neither table nor token, so it
        // prints as takeaway and is the one that draws.
        store.saveSessions({TableSession{.id = "s1", .tableId = "t5", .tableLabel = "T5", .guestCount = 3,
                                         .waiterName = "Ravi",
                                         .lines = {line("dosa", 2, 0, "Food"), line("lassi", 1, 0, "Drinks")},
                                         .tokenNo = "017"},
                            TableSession{.id = "s2", .lines = {line("tea", 1, 0, "Drinks")}}});
        // The bloc learns of the saved data through this event; a test that writes to the store
        // later has to add it again.
        bloc.add(LoadRestaurantFloor{});
    }

    // Runs the task to its end, moving the fake time on while it waits.
    template <class T>
    T run(QCoro::Task<T> task) {
        test::StartedTask<T> started(std::move(task));
        // Up to 1,000 steps of 10 ms give 10 s of fake time, enough for the 3 s ticket deadline,
        // while a task that never ends cannot hang the loop.
        for (int step = 0; step < 1'000 && !started.done(); ++step) {
            // Queued events run before the clock moves, so work already due is not overtaken by a
            // deadline.
            QCoreApplication::processEvents();
            timers.advance(10);
        }
        return started.result();
    }
    // Passes no shop, so the name on these tickets comes from the stored one.
    KotSendResult send(const char* session, RestaurantOwner* owner = nullptr) {
        return run(kot.sendAndPrint(owner ? *owner : bloc, session, std::nullopt));
    }
    // The id must exist, as the lookup is dereferenced. The result refers into the bloc's state,
    // so tests copy a session before they edit it.
    const TableSession& session(const char* id) const { return *bloc.state().sessionById(QString::fromLatin1(id)); }
    // `ticket` is an index into the session's tickets. The ticket is read from the state at the
    // call, so it carries the statuses and attempt counts the last print left.
    PrintJobResult retry(const char* id, int ticket) {
        return run(kot.retryPrint(session(id).kots[ticket], bloc, session(id), std::nullopt));
    }

    // The order of these members matters: the stores, the bloc and `kot` borrow from members above
    // them and so are destroyed before them.
    test::SyncedStowbox db;
    test::FakeTimerSource timers;
    PrinterSettingsStore printers{db.settings, db.clock};
    RestaurantStore store{db.restaurantBoxes(), db.meta, db.clock, [] {}};
    RestaurantAuditLog audit{db.settings, db.clock, [] { return QString(); }};
    // Tickets are split into jobs by the real router, which reads the printers saved in the
    // constructor.
    RestaurantBloc bloc{{.store = store, .audit = audit, .clock = db.clock,
                         .kot = {.routeJobs = [this](const QList<KotTicketLine>& lines) {
                             return KotPrintRouter(printers).buildJobs(lines);
                         }}}};
    test::ScriptedKotPrinting printing;
    // Empty means token numbers are off. It is read at each call, so a test can switch it between
    // two sends.
    std::optional<TokenNumberOptions> tokens;
    QStringList drawn;  // the tokens handed out, in order
    QStringList flushes;
    KotOperations kot{{.timers = timers,
                       .printing = printing,
                       .flushPendingSave = [this]() -> QCoro::Task<> {
                           // Notes the fake time of each flush, which shows both how often and
                           // when it was asked for.
                           flushes.append(QString::number(timers.nowMs()));
                           co_await pauseFor(timers, 40);
                       },
                       .tokenOptions = [this] { return tokens; },
                       // The shop's series answers after a while, as a server does.
                       .nextToken = [this]() -> QCoro::Task<std::optional<QString>> {
                           co_await pauseFor(timers, 200);
                           // The number follows the count handed out so far, padded to three
                           // digits: `001` with none drawn, then `002`.
                           const QString token = QStringLiteral("%1").arg(drawn.size() + 1, 3, 10, QLatin1Char('0'));
                           drawn.append(token);
                           co_return token;
                       },
                       .storedShop = [] { return std::optional<Shop>(Shop{.name = "Udupi Cafe"}); }}};
};

// The order's token is drawn once, by its first ticket, and waited for before the ticket is cut:
// the ticket, the floor and the kitchen show the token the shop's series gave.
TEST_F(KotOperationsTest, TheFirstTicketOfAnOrderWaitsForItsTokenAndLaterTicketsKeepIt) {
    tokens = TokenNumberOptions{.showOnKot = true};
    ASSERT_FALSE(send("s2").error);
    EXPECT_EQ(drawn, QStringList{"001"});
    EXPECT_EQ(session("s2").tokenNo, "001");
    // The second stored session is `s2`; reading it back shows that the token was saved and is not
    // only in the bloc's state.
    EXPECT_EQ(store.loadSessions()[1].tokenNo, "001");
    EXPECT_EQ(printing.tickets.last().tokenNo, "001");

    // Adds an unsent line to a copy that keeps its token, so the second send has something to cut
    // and no reason to draw.
    bloc.add(UpdateTableSession{[&] {
        TableSession more = session("s2");
        more.lines.append(line("vada", 1, 0, "Food"));
        return more;
    }()});
    ASSERT_FALSE(send("s2").error);
    // The other way to have a token already: `s1` got its own from the set-up, not from a draw.
    ASSERT_FALSE(send("s1").error);
    EXPECT_EQ(drawn, QStringList{"001"}) << "an order that has its token draws no other";
    EXPECT_EQ(session("s2").kots.size(), 2);
    EXPECT_EQ(session("s2").tokenNo, "001");
    EXPECT_EQ(session("s1").tokenNo, "017");
}

TEST_F(KotOperationsTest, EveryPrinterPrintsItsOwnLinesOnce) {
    const std::int64_t start = timers.nowMs();
    const KotSendResult result = send("s1");
    ASSERT_FALSE(result.error) << result.error->toStdString();
    EXPECT_EQ(result.printed, 2);
    EXPECT_EQ(result.failed, 0);
    ASSERT_TRUE(result.kot);
    EXPECT_EQ(result.kot->kotNumber, 1);
    // One flush, at the very time the send began, so it comes before the settling pause.
    EXPECT_EQ(flushes, QStringList{QString::number(start)});

    ASSERT_EQ(printing.printersAsked(), (QStringList{"k", "b"}));
    const KitchenTicketRequest& food = printing.tickets[0];
    // The ticket holds both lines, but the override narrows this request to the kitchen's share,
    // the dosa.
    EXPECT_EQ(food.linesOverride->size(), 1);
    EXPECT_EQ(food.linesOverride->at(0).name, "dosa");
    EXPECT_EQ(food.stationName, "P k");
    EXPECT_EQ(food.orderType, "DINE-IN");
    EXPECT_EQ(food.shopName, "Udupi Cafe");
    EXPECT_EQ(food.tableLabel, "T5");
    EXPECT_EQ(food.waiterName, "Ravi");
    EXPECT_EQ(food.guestCount, 3);
    EXPECT_FALSE(food.tokenNo);  // token numbers are off
    const KotTicket& stored = session("s1").kots[0];
    // The key was made while the attempt count was still 0, hence `-a1`, though the stored job has
    // 1 by now.
    EXPECT_EQ(food.dedupeKey, QStringLiteral("kot-%1-%2-a1").arg(stored.id, stored.printerJobs[0].id));
    EXPECT_EQ(stored.printStatus, KotPrintStatus::printed);
    EXPECT_EQ(stored.printerJobs[1].attemptCount, 1);
    // The print results reach the store too, not just the bloc's state.
    EXPECT_TRUE(store.loadSessions()[0].kots[0] == stored);

    // Nothing new since: nothing is cut and nothing prints.
    EXPECT_EQ(send("s1"), (KotSendResult{.error = "No new items to send"}));
    EXPECT_EQ(session("s1").kots.size(), 1);
    EXPECT_EQ(printing.tickets.size(), 2);
}

TEST_F(KotOperationsTest, TheCartIsFlushedBeforeTheUnsentQuantitiesAreRead) {
    const KotSendResult first = send("s1");
    ASSERT_TRUE(first.kot);
    // The cart holds one more dosa that only the flush writes into the session.
    const KotOperations withCart({.timers = timers, .printing = printing, .flushPendingSave = [this]() -> QCoro::Task<> {
        TableSession edited = session("s1");
        // The first ticket took 2 dosas, so 3 leaves 1 unsent. Reading the quantities before the
        // flush would find nothing to send.
        edited.lines[0].quantity = 3;
        bloc.add(UpdateTableSession{edited});
        co_await pauseFor(timers, 40);
    }});
    // These operations have no token or shop functions, so the send also runs with those left
    // empty.
    const KotSendResult second = run(withCart.sendAndPrint(bloc, "s1", std::nullopt));
    ASSERT_TRUE(second.kot);
    EXPECT_EQ(second.kot->lines.size(), 1);
    // The new ticket carries only the difference, 1, and not the full 3.
    EXPECT_EQ(second.kot->lines[0].quantity, 1);
    EXPECT_EQ(second.kot->kotNumber, 2);
}

TEST_F(KotOperationsTest, AFailedBarJobIsRetriedAloneUnderANewKey) {
    // The send uses up this one failure, so the retry gets through.
    printing.fail("b", 1);
    const KotSendResult result = send("s1");
    EXPECT_EQ(result.printed, 1);
    EXPECT_EQ(result.failed, 1);
    const KotTicket& ticket = session("s1").kots[0];
    // One failed job marks the whole ticket failed, although the kitchen's part printed.
    EXPECT_EQ(ticket.printStatus, KotPrintStatus::failed);
    EXPECT_EQ(ticket.printerJobs[1].printError, "offline");

    const PrintJobResult retried = retry("s1", 0);
    EXPECT_EQ(retried.status, PrintJobStatus::dataSent);
    EXPECT_EQ(retried.message, "KOT reprinted");
    // `k` appears once: the retry passes over the job that has printed.
    ASSERT_EQ(printing.printersAsked(), (QStringList{"k", "b", "b"}));
    // The failed try went out as `-a1`, so this one needs the next number.
    EXPECT_TRUE(printing.tickets[2].dedupeKey->endsWith("-a2"));
    EXPECT_EQ(session("s1").kots[0].printStatus, KotPrintStatus::printed);
    EXPECT_FALSE(session("s1").kots[0].printError);

    // With both jobs printed the filter leaves none, so no printer is asked and the requests stay
    // at 3.
    EXPECT_EQ(retry("s1", 0), PrintJobResult::failure("Nothing to reprint", "failed"));
    EXPECT_EQ(printing.tickets.size(), 3);
}

TEST_F(KotOperationsTest, RetriesSumTheirJobsUp) {
    struct Case {
        const char* name;
        int kitchenFails, barFails;  // on the send, then on the retry
        KotSendResult sent;
        PrintJobResult retried;
    };
    // The failures run on from the send into the retry. With 1 for the kitchen and 2 for the bar,
    // both fail on the send; on the retry the kitchen prints and the bar fails again, which gives
    // 1 ok and 1 failed.
    const Case cases[] = {
        {"none printed, none on retry", 2, 2, {.failed = 2}, PrintJobResult::failure("KOT print failed", "failed")},
        {"none printed, one on retry", 1, 2, {.failed = 2},
         PrintJobResult::failure("Partial: 1 ok, 1 failed", "partial")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Failures left over from one case must not reach the next.
        printing.scripts.clear();
        printing.fail("k", c.kitchenFails);
        printing.fail("b", c.barFails);
        TableSession more = session("s1");
        // Both lines grow by one, so each case cuts a fresh ticket with a job for both printers.
        more.lines[0].quantity += 1, more.lines[1].quantity += 1;
        bloc.add(UpdateTableSession{more});
        KotSendResult result = send("s1");
        EXPECT_EQ(result.printed, c.sent.printed);
        EXPECT_EQ(result.failed, c.sent.failed);
        EXPECT_EQ(session("s1").kots.last().printStatus, KotPrintStatus::failed);
        // Takes the last ticket, as the failed one of the case before is still in the list.
        EXPECT_EQ(retry("s1", int(session("s1").kots.size()) - 1), c.retried);
    }
}

TEST_F(KotOperationsTest, ATakeawayPrintsAsTakeawayAndATicketWithoutJobsOnTheDefaultPrinter) {
    const KotSendResult result = send("s2");
    ASSERT_TRUE(result.kot);
    EXPECT_EQ(printing.tickets.last().orderType, "TAKEAWAY");

    // A ticket stored before routing existed prints once on the default kitchen printer.
    TableSession old = session("s1");
    // It has no jobs, so the print loop makes one up. It is not among the tickets of `s1`, so the
    // checks look only at the result and the request.
    KotTicket legacy{.id = "old", .kotNumber = 9, .lines = {KotTicketLine{.lineId = "dosa", .name = "dosa", .quantity = 1}}};
    const PrintJobResult reprinted = run(kot.retryPrint(legacy, bloc, old, Shop{.name = "Udupi Cafe"}));
    EXPECT_EQ(reprinted.message, "KOT reprinted");
    EXPECT_EQ(printing.tickets.last().printerId, "k");
    // The fallback's own name, not the `P k` of the saved printer, shows that the made-up job was
    // used.
    EXPECT_EQ(printing.tickets.last().stationName, "Kitchen");
    // The job id `legacy-old` already contains the ticket id, which is why `old` stands in the key
    // twice.
    EXPECT_EQ(printing.tickets.last().dedupeKey, "kot-old-legacy-old-a1");
}

TEST_F(KotOperationsTest, TheTokenSlipPrintsOnceATicketPrintedAndNeverForARelayedLogin) {
    tokens = TokenNumberOptions{.showOnKot = true, .printSeparateSlip = true};
    printing.fail("k", 1);
    printing.fail("b", 1);
    send("s1");
    EXPECT_TRUE(printing.slips.isEmpty());  // nothing printed: no slip
    EXPECT_EQ(printing.tickets[0].tokenNo, "017");

    retry("s1", 0);
    // Both jobs print on the retry, so the slip held back by the failed send comes now, with the
    // session's key, table and token.
    EXPECT_EQ(printing.slips, QStringList{"|INV|s1-token|T5|017"});

    printing.relayed = true;
    TableSession more = session("s1");
    more.lines[0].quantity += 1;
    bloc.add(UpdateTableSession{more});
    ASSERT_TRUE(send("s1").kot);
    // The ticket is cut as before, but no second slip joins the first while the login is relayed.
    EXPECT_EQ(printing.slips.size(), 1);

    tokens = TokenNumberOptions{.showOnKot = false, .printSeparateSlip = false};
    retry("s1", 0);  // nothing left to print; the token is not on the ticket anyway
    more = session("s1");
    more.lines[1].quantity += 1;
    bloc.add(UpdateTableSession{more});
    send("s1");
    // The session still has its token; the option alone keeps it off the ticket.
    EXPECT_FALSE(printing.tickets.last().tokenNo);
}

TEST_F(KotOperationsTest, AnErrorLeftByAnEarlierEventIsNeverTheAnswer) {
    // Reopening a bill on a table that another session holds leaves its refusal in the state.
    TableSession billed{.id = "s3", .tableId = "t5", .tableLabel = "T5", .lines = {line("idli", 1, 0, "Food")},
                        .status = TableSessionStatus::billed};
    // The billed session has to go through the store and a new load, while `s1` stays the active
    // session of `t5`.
    QList<TableSession> sessions = store.loadSessions();
    sessions.append(billed);
    store.saveSessions(sessions);
    bloc.add(LoadRestaurantFloor{});
    bloc.add(ReopenBilledSession{"s3"});
    // Without an error in the state before the send, the checks below would prove nothing.
    ASSERT_TRUE(bloc.state().lastError);
    EXPECT_TRUE(bloc.state().lastError->endsWith("is busy — free it before reopen"));

    const KotSendResult sent = send("s1");
    // Once a ticket is found, the error in the state is not looked at.
    EXPECT_FALSE(sent.error);
    EXPECT_EQ(sent.printed, 2);

    // Puts the old error back, so the next send has to answer with its own refusal and not with
    // this text.
    bloc.add(ReopenBilledSession{"s3"});
    // The billed session has an unsent line, but the owner cuts no ticket for it.
    EXPECT_EQ(send("s3"), (KotSendResult{.error = "KOT was not created"}));
    // An unknown session is refused at the first lookup, before any token or ticket is asked for.
    EXPECT_EQ(send("gone"), (KotSendResult{.error = "Session not found"}));
}

TEST_F(KotOperationsTest, ATicketCutAfterTheSendGaveUpIsMarkedFailedForTheRetry) {
    // The owner needs 3,500 ms and the send waits 3,000, so the ticket is cut about 500 ms after
    // the refusal.
    SlowOwner slow(bloc, timers, KotOperations::kTicketWaitMs + 500);
    EXPECT_EQ(send("s1", &slow), (KotSendResult{.error = "KOT timed out"}));
    // Moves the clock past the rest of the owner's delay, so the cut and the marking of its jobs
    // can run.
    timers.advance(1'000);
    QCoreApplication::processEvents();
    ASSERT_EQ(session("s1").kots.size(), 1);
    const KotTicket& late = session("s1").kots[0];
    EXPECT_EQ(late.printStatus, KotPrintStatus::failed);
    EXPECT_EQ(late.printError, "KOT timed out");
    for (const KotPrinterJob& job : late.printerJobs) {
        EXPECT_EQ(job.printStatus, KotPrintStatus::failed);
        // Marking is not a try, so the count stays 0 and the first real print below still goes out
        // as `-a1`.
        EXPECT_EQ(job.attemptCount, 0);
    }
    // The late ticket reached no printer by itself; only the retry below prints it.
    EXPECT_TRUE(printing.tickets.isEmpty());

    EXPECT_EQ(retry("s1", 0).message, "KOT reprinted");
    ASSERT_EQ(printing.tickets.size(), 2);
    EXPECT_TRUE(printing.tickets[0].dedupeKey->endsWith("-a1"));
}

TEST(KotOperationsOnThePrintService, AJobForNoSavedPrinterFailsAndPrintsNowhere) {
    test::PrintServiceRig rig;
    // The machine has a print queue but no printer is saved for it, so a job could only land there
    // by mistake.
    rig.queues.queues = {{.name = "POS58_Printer"}};
    test::SyncedStowbox db;
    RestaurantStore store{db.restaurantBoxes(), db.meta, db.clock, [] {}};
    RestaurantAuditLog audit{db.settings, db.clock, [] { return QString(); }};
    store.saveSessions({TableSession{.id = "s1", .lines = {line("tea", 1, 0, "Drinks")}}});
    RestaurantBloc bloc{{.store = store, .audit = audit, .clock = db.clock,
                         .kot = {.routeJobs = [&](const QList<KotTicketLine>& lines) {
                             // Routes by the same store the rig's print service belongs to, so
                             // both see the same lack of printers.
                             return KotPrintRouter(rig.store).buildJobs(lines);
                         }}}};
    bloc.add(LoadRestaurantFloor{});
    PrinterServiceKotPrinting printing(rig.service);
    // Only the two required dependencies are given: no flush, no tokens and no stored shop.
    const KotOperations kot({.timers = rig.timers, .printing = printing});
    const KotSendResult result = rig.run(kot.sendAndPrint(bloc, "s1", std::nullopt));
    EXPECT_EQ(result.failed, 1);
    const KotPrinterJob& job = bloc.state().sessions[0].kots[0].printerJobs[0];
    // With no printer to match, the router still makes a job, so the failure has a place to be
    // recorded and retried.
    EXPECT_EQ(job.printerId, "fallback");
    EXPECT_EQ(job.printError, "unknown_printer");
    // The queue that does exist stayed empty.
    EXPECT_TRUE(rig.queues.jobs.isEmpty());
}

TEST(KotSendAnswer, TellsTheCashierHowTheTicketWent) {
    const KotTicket four{.id = "k4", .kotNumber = 4};
    // Fields left out keep their defaults, so the fourth case is 2 failed and 0 printed. The first
    // two printed cases differ only in the plural.
    const std::pair<KotSendResult, KotSendAnswer> cases[] = {
        {{.error = "No new items to send"}, {false, "No new items to send"}},
        {{.kot = four, .printed = 1}, {true, "KOT #4 printed (1 printer)"}},
        {{.kot = four, .printed = 2}, {true, "KOT #4 printed (2 printers)"}},
        {{.failed = 2, .kot = four}, {false, "KOT #4 saved — printers unavailable (retry later)"}},
        {{.failed = 1, .kot = four, .printed = 1}, {false, "KOT #4: 1 printed, 1 failed — retry from order"}},
    };
    for (const auto& [result, answer] : cases) {
        const KotSendAnswer told = kotSendAnswer(result);
        // The expected text is printed on a mismatch, as it tells the cases apart.
        EXPECT_EQ(told.success, answer.success) << answer.text.toStdString();
        EXPECT_EQ(told.text, answer.text);
    }
}

}  // namespace
}  // namespace morvane
