// Sync runs on fake timers, a fake network and a scripted server: the debounce, the single
// flight, the retry wait, the roads and their texts, and how each outcome is booked.
#include "core/sync/sync_service.h"

#include <gtest/gtest.h>

#include "core/auth/auth_session.h"
#include "tests/support/sync_service_fixture.h"

namespace morvane {
namespace {

using test::FakeSyncExchange;
using Kind = FakeSyncExchange::Kind;

const QString kOffline =
    QStringLiteral("No internet connection. Check Wi\u2011Fi/mobile data and try again.");

using SyncServiceTest = test::SyncServiceFixture;

TEST_F(SyncServiceTest, ABurstOfWritesGivesOneRunAfterTheLastOne) {
    haveData();
    // Writes fall at 0, 200 and so on up to 1,800 ms, and each request starts the debounce afresh,
    // so the run is due at 3,300 ms. Counted from the first write, it would push at 1,500 ms, in
    // the middle of the burst.
    for (int write = 0; write < 10; ++write) {
        if (write > 0) m_timers.advance(200);
        m_meta.touchProduct(QStringLiteral("p%1").arg(write));
        service().scheduleSync();
    }
    m_timers.advance(1499);
    EXPECT_TRUE(m_exchange.calls().empty());
    m_timers.advance(1);
    EXPECT_EQ(pushes(), 1);
    EXPECT_EQ(m_exchange.count(Kind::pull), 1);
    m_timers.advance(60'000);
    EXPECT_EQ(pushes(), 1);
}

TEST_F(SyncServiceTest, RequestsDuringARunGiveExactlyOneMoreDebouncedRun) {
    haveData();
    // The held push keeps the service busy until release(), so the requests below surely arrive in
    // the middle of a run.
    m_exchange.answerPush({.hold = true});
    service().scheduleSync();
    m_timers.advance(1500);
    ASSERT_TRUE(m_exchange.holding());

    for (int request = 0; request < 3; ++request) {
        service().scheduleSync();
        m_timers.advance(1500);  // the debounced run finds the service busy
    }
    EXPECT_EQ(pushes(), 1);
    m_exchange.release();
    waitIdle();

    // The follow-up's 1,500 ms count from the end of the held run, not from the requests, whose
    // own debounces have already run out.
    m_timers.advance(1499);
    EXPECT_EQ(pushes(), 1);
    m_timers.advance(1);
    EXPECT_EQ(pushes(), 2);
    m_timers.advance(60'000);
    EXPECT_EQ(pushes(), 2);
}

TEST_F(SyncServiceTest, AForcedRunWaitsForTheBusyOneWhileAnUnforcedOneIsRefused) {
    haveData();
    m_exchange.answerPush({.hold = true});
    test::StartedTask<SyncResult> busy(service().syncNow());
    ASSERT_TRUE(m_exchange.holding());

    const SyncResult refused = sync();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Sync already running");
    // Being refused because another run is busy is not booked as an error, since the run under way
    // may still succeed.
    EXPECT_EQ(setting("last_sync_error"), stowbox::Value());

    // The forced call is suspended instead of refused. The push count of 1 shows that it has not
    // gone to the server beside the held run.
    test::StartedTask<SyncResult> forced(service().syncNow({.force = true}));
    EXPECT_FALSE(forced.done());
    EXPECT_EQ(pushes(), 1);
    m_exchange.release();
    EXPECT_TRUE(busy.result().ok);
    EXPECT_EQ(forced.result().message, "Synced");
    EXPECT_EQ(pushes(), 2);

    // Both calls asked for another run while the first was busy: one follows, debounced.
    m_timers.advance(1500);
    EXPECT_EQ(pushes(), 3);
}

TEST_F(SyncServiceTest, TwoForcedRunsWaitingForOneTakeTurns) {
    haveData();
    // Two pushes are scripted to hold: the first run's and that of whichever waiter gets in next.
    // The third has no script and completes without a release.
    m_exchange.answerPush({.hold = true});
    m_exchange.answerPush({.hold = true});
    test::StartedTask<SyncResult> first(service().syncNow());
    test::StartedTask<SyncResult> second(service().syncNow({.force = true}));
    test::StartedTask<SyncResult> third(service().syncNow({.force = true}));

    m_exchange.release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return pushes() == 2; }));
    EXPECT_TRUE(first.result().ok);
    // One of the waiters runs; the other finds it busy and waits its turn in 100 ms pauses.
    for (int pause = 0; pause < 5; ++pause) {
        m_timers.advance(100);
        QCoreApplication::processEvents();
    }
    // After 500 ms of pauses the count is still 2, so the remaining waiter looked again without
    // pushing beside the held run.
    EXPECT_EQ(pushes(), 2);
    m_exchange.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.done() && third.done(); }));
    EXPECT_EQ(pushes(), 3);
    EXPECT_TRUE(second.result().ok);
    EXPECT_TRUE(third.result().ok);
}

TEST_F(SyncServiceTest, FailedRecordsInBackOffArmARetryTimerInsteadOfCallingTheServer) {
    haveData();
    m_meta.touchProduct(QStringLiteral("p1"));
    // Three failures in a row put the next try 16,000 ms away, the wait that the retry timer has
    // to cover.
    for (int failure = 0; failure < 3; ++failure) m_queue.markOpenFailed(QStringLiteral("Unauthorized"));
    ASSERT_EQ(m_queue.msUntilDue(), 16'000);

    service().scheduleSync();
    m_timers.advance(1500);
    EXPECT_TRUE(m_exchange.calls().empty());
    EXPECT_EQ(m_timers.pendingCount(), 1);

    // Clock and timers are separate fakes and must move in step: the timer wakes the service, the
    // clock decides whether the records are due. The clock goes first, so p1 is already due when
    // the timer fires at 16,000 ms.
    m_clock.advance(15'999);
    m_timers.advance(15'999);
    EXPECT_TRUE(m_exchange.calls().empty());
    m_clock.advance(1);
    m_timers.advance(1);
    EXPECT_EQ(pushes(), 1);
}

TEST_F(SyncServiceTest, AFailedRunTriesAgainByItselfAfterAPauseThatGrowsToThreeMinutes) {
    haveData();
    m_meta.touchProduct(QStringLiteral("p1"));
    // Seven scripted failures, then the unscripted answer, a success, make eight pushes.
    for (int failure = 0; failure < 7; ++failure) m_exchange.answerPush({.error = "Connection refused"});
    service().scheduleSync();

    // Between the eight tries lie 1.5, 4, 16 and 60 s, then 180 s three times: the wait grows with
    // the failures and stops growing at three minutes.
    std::vector<std::int64_t> tries;  // when each push went out
    // The time limit ends the loop if a try does not come; the last is expected at 623,000 ms.
    // Steps of 100 ms are fine enough because the expected times are multiples of 100.
    while (m_timers.nowMs() < 700'000 && pushes() < 8) {
        const int before = pushes();
        m_clock.advance(100);
        m_timers.advance(100);
        if (pushes() > before) tries.push_back(m_timers.nowMs());
    }
    // The debounce of the request each failure makes, then the back-off of the records.
    EXPECT_EQ(tries, (std::vector<std::int64_t>{1'500, 3'000, 7'000, 23'000, 83'000, 263'000, 443'000, 623'000}));
    EXPECT_EQ(queueStatus("product|p1"), "synced");
    m_clock.advance(600'000);
    m_timers.advance(600'000);
    EXPECT_EQ(pushes(), 8);  // nothing left to send, nothing tried
}

TEST_F(SyncServiceTest, ANewWriteDuringTheBackOffSyncsAfterItsDebounce) {
    haveData();
    m_meta.touchProduct(QStringLiteral("p1"));
    for (int failure = 0; failure < 3; ++failure) m_queue.markOpenFailed(QStringLiteral("Unauthorized"));
    service().scheduleSync();
    m_timers.advance(1500);
    ASSERT_TRUE(m_exchange.calls().empty());

    // p1 still has its back-off to wait out, but p2 has no failures behind it, so the new run has
    // something due.
    m_meta.touchProduct(QStringLiteral("p2"));
    service().scheduleSync();
    m_timers.advance(1500);
    EXPECT_EQ(pushes(), 1);
    // The old retry was set for 16,000 ms after the first run, at 17,500 ms. These 20,000 ms lead
    // from 3,000 to 23,000 ms, well past it.
    m_timers.advance(20'000);
    EXPECT_EQ(pushes(), 1);  // the retry timer went with the new request
}

TEST_F(SyncServiceTest, ScheduledRunsThatCannotStartCallNothing) {
    haveData();
    m_connectivity.setConnected(false);
    service().scheduleSync();
    m_timers.advance(1500);
    EXPECT_TRUE(m_exchange.calls().empty());
    // The request is not lost: onConnectivity reads this flag and schedules a sync when the
    // network is back.
    EXPECT_TRUE(m_meta.pendingOffline());

    // Back online, so only the missing session can hold the second run back.
    m_connectivity.setConnected(true);
    AuthSession::instance().clear();
    service().scheduleSync();
    m_timers.advance(1500);
    EXPECT_TRUE(m_exchange.calls().empty());
}

TEST_F(SyncServiceTest, RefusedRunsBookOnlyWhatTheyMust) {
    struct Case {
        const char* name;
        bool signedIn;
        bool online;
        bool force;
        QString message;
        bool pendingOffline;
        stowbox::Value lastSyncOk;
    };
    // A missing session books nothing, even for a forced run. Being offline sets the pending flag
    // either way, but only the forced run also books last_sync_ok as 0.
    const Case cases[] = {
        {"signed out", false, true, true, "Not logged in", false, stowbox::Value()},
        {"offline", true, false, false, "Offline", true, stowbox::Value()},
        {"offline, forced", true, false, true, kOffline, true, stowbox::Value(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the pending flag of the second case would still be there for the third,
        // which expects it too.
        StowboxDatabase::settingsBox().clear();
        if (c.signedIn)
            test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
        else
            AuthSession::instance().clear();
        m_connectivity.setConnected(c.online);

        const SyncResult result = sync({.force = c.force});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(m_meta.pendingOffline(), c.pendingOffline);
        EXPECT_EQ(setting("last_sync_ok"), c.lastSyncOk);
        EXPECT_TRUE(m_exchange.calls().empty());
        EXPECT_FALSE(service().running());
    }
    // This comes from the forced case alone, as each pass clears the settings first. The booked
    // text is shorter than the message the caller gets.
    EXPECT_EQ(m_meta.lastError(), "No internet connection");
}

TEST_F(SyncServiceTest, AnEmptyDeviceRestoresFromAFullSnapshotWithoutPushing) {
    std::vector<QString> phases;
    // No haveData() here: the empty device, not an option, sends the run down the restore road.
    const SyncResult result =
        sync({.force = true, .onPhase = [&](const QString& phase) { phases.push_back(phase); }});

    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "Data restored from server");
    EXPECT_TRUE(result.restored);
    ASSERT_EQ(m_exchange.calls().size(), 1u);
    const FakeSyncExchange::Call& pull = m_exchange.calls()[0];
    EXPECT_EQ(pull.kind, Kind::pull);
    EXPECT_EQ(pull.token, "token-1");
    EXPECT_EQ(pull.options.sinceMsOverride, 0);
    EXPECT_TRUE(pull.options.fastRestore);
    EXPECT_FALSE(pull.options.forceShop);
    EXPECT_EQ(phases, std::vector<QString>{"pull"});
    // The mark is set although nothing was pushed. Left at 0, it would make the next run push in
    // full and send the restored data back.
    EXPECT_EQ(m_meta.lastPushMs(), m_clock.nowMs());
    // The shop the pull did not bring is named after the signed-in user's shop.
    EXPECT_EQ(StowboxDatabase::shopBox().get("shop_details")->name, "Chai Point");
}

// A restore sets the push mark only where there is none: 0 becomes the clock's time, as in the
// test before, while 5 stays 5.
TEST_F(SyncServiceTest, ARestoreKeepsAPushMarkThatIsSet) {
    m_meta.setLastPushMs(5);
    EXPECT_TRUE(sync().restored);
    EXPECT_EQ(m_meta.lastPushMs(), 5);
}

TEST_F(SyncServiceTest, PreferringTheServerPullsFirstThenPushesEverything) {
    haveData();
    // With a mark of 5 the normal road would push only part, so the full push below comes from
    // preferServer.
    m_meta.setLastPushMs(5);
    std::vector<QString> phases;
    const SyncResult result =
        sync({.force = true, .preferServer = true, .onPhase = [&](const QString& phase) {
                  phases.push_back(phase);
              }});

    EXPECT_EQ(result.message, "Loaded shop details from server");
    EXPECT_TRUE(result.restored);
    ASSERT_EQ(m_exchange.calls().size(), 2u);
    EXPECT_EQ(m_exchange.calls()[0].options.sinceMsOverride, 0);
    EXPECT_TRUE(m_exchange.calls()[0].options.forceShop);
    EXPECT_FALSE(m_exchange.calls()[0].options.fastRestore);
    EXPECT_TRUE(m_exchange.calls()[1].full);
    EXPECT_EQ(phases, (std::vector<QString>{"pull", "push"}));
}

TEST_F(SyncServiceTest, TheNormalRoadPushesThenPullsTheChanges) {
    struct Case {
        const char* name;
        std::int64_t lastPushMs;
        bool full;
    };
    // A mark of 0 stands for no push yet and makes the push full; with 5 it is partial.
    for (const Case& c : {Case{"never pushed", 0, true}, Case{"pushed before", 5, false}}) {
        SCOPED_TRACE(c.name);
        haveData();
        m_meta.setLastPushMs(c.lastPushMs);
        m_exchange = {};
        std::vector<QString> phases;
        const SyncResult result =
            sync({.downloadImages = false, .onPhase = [&](const QString& p) { phases.push_back(p); }});

        EXPECT_EQ(result.message, "Synced");
        EXPECT_FALSE(result.restored);
        ASSERT_EQ(m_exchange.calls().size(), 2u);
        EXPECT_EQ(m_exchange.calls()[0].full, c.full);
        // Without an override the normal pull is not told to begin again from 0, as a restore is.
        EXPECT_EQ(m_exchange.calls()[1].options.sinceMsOverride, std::nullopt);
        EXPECT_FALSE(m_exchange.calls()[1].options.downloadImages);
        EXPECT_EQ(phases, (std::vector<QString>{"push", "pull"}));
    }
}

TEST_F(SyncServiceTest, OnlyAPushNoticeOfItsOwnBecomesTheMessage) {
    haveData();
    const QString notice = QStringLiteral("Another counter's copy of Bill 12 was kept");
    // An empty text and the two routine ones give way to "Synced"; only the notice about the bill
    // must reach the caller.
    for (const QString& pushed :
         {QString(), QStringLiteral("Pushed"), QStringLiteral("Nothing to push"), notice}) {
        SCOPED_TRACE(pushed.toStdString());
        m_exchange.answerPush({.result = {.ok = true, .message = pushed}});
        EXPECT_EQ(sync().message, pushed == notice ? notice : QStringLiteral("Synced"));
    }
}

TEST_F(SyncServiceTest, ASuccessMarksTheRecordsUpToThePushCutSynced) {
    haveData();
    m_meta.touchProduct(QStringLiteral("p1"));
    // Books a failure first, so the empty last_sync_error at the end is the run's doing and not
    // the state it began in.
    m_meta.markFailure(QStringLiteral("Unauthorized"), true);
    m_exchange.answerPush({.effect = [this] {
        // The push moves its cut; a record written while it ran stays for the next run.
        m_clock.advance(10);
        // If p1 was written at T, the cut lands at T+10 and p2 at T+20. Only records up to the cut
        // are marked synced, so p2 stays pending although the run ended after it was written.
        m_meta.setLastPushMs(m_clock.nowMs());
        m_clock.advance(10);
        m_meta.touchProduct(QStringLiteral("p2"));
    }});

    EXPECT_TRUE(sync().ok);
    EXPECT_EQ(queueStatus("product|p1"), "synced");
    EXPECT_EQ(queueStatus("product|p2"), "pending");
    EXPECT_EQ(setting("last_sync_ok"), stowbox::Value(1));
    EXPECT_EQ(setting("last_sync_error"), stowbox::Value());
    EXPECT_FALSE(m_meta.pendingOffline());
}

TEST_F(SyncServiceTest, FailuresAreBookedWithTheirText) {
    struct Case {
        const char* name;
        FakeSyncExchange::Answer push;
        FakeSyncExchange::Answer pull;
        QString message;
        int calls;
    };
    // A failed push ends the run after one call, without a pull; a failed pull makes it two. The
    // "Exception:" prefix and the blanks after it are cut from the text.
    const Case cases[] = {
        {"push refused", {.result = {.ok = false, .message = "Unauthorized"}}, {}, "Unauthorized", 1},
        {"pull refused",
         {},
         {.result = {.ok = false, .message = "Pull failed (502)"}},
         "Pull failed (502)",
         2},
        {"push threw", {.error = "Exception:  Connection reset"}, {}, "Connection reset", 1},
        {"pull threw", {}, {.error = "Host not found"}, "Host not found", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        haveData();
        // The case before leaves p1 failed; emptying the queue gives this one a record without
        // failures behind it.
        m_queue.clear();
        m_meta.touchProduct(QStringLiteral("p1"));
        m_exchange = {};
        m_exchange.answerPush(c.push);
        m_exchange.answerPull(c.pull);

        const SyncResult result = sync();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(static_cast<int>(m_exchange.calls().size()), c.calls);
        EXPECT_EQ(m_meta.lastError(), c.message);
        EXPECT_EQ(setting("last_sync_ok"), stowbox::Value(0));
        // This holds for the pull cases too: though the push went through, p1 is not booked as
        // synced unless the whole run succeeds.
        EXPECT_EQ(queueStatus("product|p1"), "failed");
        EXPECT_FALSE(service().running());
    }
}

TEST_F(SyncServiceTest, WithoutAServerConversationARunFailsAndSaysSo) {
    haveData();
    // Makes the service without an exchange. The run is then booked as a failure instead of being
    // skipped, so p1 stays in the queue as failed.
    make(nullptr);
    m_meta.touchProduct(QStringLiteral("p1"));

    const SyncResult result = sync({.force = true});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "No back-office server is set up.");
    EXPECT_EQ(m_meta.lastError(), result.message);
    EXPECT_EQ(queueStatus("product|p1"), "failed");
}

TEST_F(SyncServiceTest, ListenersSeeTheRunStartAndEnd) {
    haveData();
    std::vector<bool> seen;
    // The listener asks running() from inside each notice, so the flag must be cleared before the
    // last one goes out, or a listener showing progress would not learn of the end.
    const SyncService::ListenerId id =
        service().addSyncListener([&] { seen.push_back(service().running()); });
    const int before = service().revision();

    sync();
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(service().revision(), before + 3);

    service().removeSyncListener(id);
    sync();
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(SyncServiceTest, AForcedRunStillBusyAfterItsWaitSaysItDidNotRun) {
    haveData();
    m_exchange.answerPull({.hold = true});
    // pullServerData() sets `running` but no `currentRun`, so the forced call has no future to
    // wait on and can only look again every 100 ms.
    test::StartedTask<SyncResult> peerPull(service().pullServerData());
    ASSERT_TRUE(m_exchange.holding());

    test::StartedTask<SyncResult> forced(service().syncNow({.force = true}));
    // 119 pauses make 11,900 ms, and the call is still waiting. The 120th, at 12,000 ms, is where
    // it gives up.
    m_timers.advance(119 * 100);
    EXPECT_FALSE(forced.done());
    m_timers.advance(100);
    const SyncResult result = forced.result();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Sync already running");
    EXPECT_EQ(pushes(), 0);
    m_exchange.release();
    EXPECT_TRUE(peerPull.result().ok);
}

TEST_F(SyncServiceTest, ARestoreKeepsTheChangesThisDeviceHadNotSentForTheNextPush) {
    // No products, bills, movements or shop, so a restore; but a customer was added offline.
    m_clock.setNowMs(1'000);
    m_meta.touchCustomer(QStringLiteral("added-offline"));
    // Starts like the customer, stamped 1,000, but the pull below brings the server's copy of it.
    m_meta.touchExpense(QStringLiteral("server-copy"));
    m_exchange.answerPull({.effect = [this] {
        m_meta.touch(QStringLiteral("expense"), QStringLiteral("server-copy"), {.atMs = 5'000, .enqueue = false});
    }});
    m_clock.setNowMs(2'000);

    const SyncResult result = sync({.force = true});
    EXPECT_TRUE(result.restored);
    EXPECT_EQ(m_meta.lastPushMs(), 2'000);
    // The push mark of 2,000 lies past the customer's stamp of 1,000, so the next push would pass
    // it over. Stamped again one past the mark, at 2,001, it goes along.
    EXPECT_EQ(m_meta.updatedAt("customer", "added-offline"), 2'001);
    EXPECT_EQ(queueStatus("customer|added-offline"), "pending");
    EXPECT_EQ(m_meta.updatedAt("expense", "server-copy"), 5'000);  // the restore's copy stays the server's
    EXPECT_EQ(pushes(), 0);

    // A run follows, and now the device has a shop: it pushes.
    m_timers.advance(1500);
    EXPECT_EQ(pushes(), 1);
}

TEST_F(SyncServiceTest, TheHistoryOfARestoreIsDrainedPageByPageAfterTheRun) {
    // The restore leaves one cursor, the first page answers with another and the second with none,
    // which ends the drain. Each request must carry the cursor from the answer before it.
    m_exchange.leaveHistory({.billsBeforeMs = 900, .billsBeforeId = "b9"});
    m_exchange.answerHistory({.nextHistory = HistoryCursor{.movesBeforeMs = 500}});
    m_exchange.answerHistory({});
    const int before = service().revision();
    EXPECT_TRUE(sync({.force = true}).restored);
    ASSERT_TRUE(QTest::qWaitFor([this] { return calls(Kind::history) == 2 && !service().running(); }));
    EXPECT_EQ(m_exchange.calls()[1].cursor, (HistoryCursor{.billsBeforeMs = 900, .billsBeforeId = "b9"}));
    EXPECT_EQ(m_exchange.calls()[2].cursor, (HistoryCursor{.movesBeforeMs = 500}));
    EXPECT_EQ(service().revision(), before + 3 + 2);  // the run's start, restore and end, and each page
    // The wait above ends as soon as the count is 2; a third request still queued in the event
    // loop would show up only now.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls(Kind::history), 2);
}

TEST_F(SyncServiceTest, TheDrainStopsAfterEightyPagesAFailureOrNothingToFetch) {
    struct Case {
        const char* name;
        HistoryCursor left;
        std::vector<FakeSyncExchange::Answer> pages;
        int asked;
    };
    // 100 pages are scripted, more than the 80 allowed, so the limit and not the end of the script
    // stops the drain.
    std::vector<FakeSyncExchange::Answer> endless(100, {.nextHistory = HistoryCursor{.billsBeforeMs = 1}});
    // In the failing case a good page stands behind the bad one and must stay unasked.
    const Case cases[] = {
        {"a server with always more", {.billsBeforeMs = 1}, endless, 80},
        {"a page that fails", {.movesBeforeMs = 1}, {{.error = "Pull failed (500)"}, {}}, 1},
        {"nothing older", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left the device with a shop. Emptying the box makes this run a restore
        // again, the road that leaves history to drain.
        StowboxDatabase::shopBox().clear();
        m_exchange = {};
        m_exchange.leaveHistory(c.left);
        for (const FakeSyncExchange::Answer& page : c.pages) m_exchange.answerHistory(page);
        EXPECT_TRUE(sync({.force = true}).ok);
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls(Kind::history) == c.asked && !service().running(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(calls(Kind::history), c.asked);
    }
}

}  // namespace
}  // namespace morvane
