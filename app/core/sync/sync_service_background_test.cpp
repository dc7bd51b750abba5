// The sync service around its runs: the live push of orders, the pause while a sale is written,
// and the background rhythm of full syncs, network returns, peer pulls and floor pulls.
#include "core/sync/sync_service.h"

#include <gtest/gtest.h>

#include "core/auth/auth_session.h"
#include "tests/support/sync_service_fixture.h"

namespace morvane {
namespace {

using test::FakeSyncExchange;
using Kind = FakeSyncExchange::Kind;

class SyncBackgroundTest : public test::SyncServiceFixture {
protected:
    // haveData() runs in the constructor, so the data is in place before a test body makes its
    // first call on the service.
    SyncBackgroundTest() { haveData(); }
};

TEST_F(SyncBackgroundTest, OrderSavesDuringASlowLivePushGiveOneMoreAfterIt) {
    // The held answer keeps the first live push in progress while the other five saves arrive, so
    // they must fold into a single follow-up.
    m_exchange.answerLive({.hold = true});
    for (int save = 0; save < 6; ++save) service().scheduleOrderSync();
    EXPECT_EQ(calls(Kind::live), 1);
    m_exchange.release();
    // The follow-up starts once the held push has ended, which takes turns of the event loop,
    // hence the wait. The extra processEvents() after it gives a wrongly queued third push the
    // chance to show itself.
    ASSERT_TRUE(QTest::qWaitFor([this] { return calls(Kind::live) == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls(Kind::live), 2);
    // The saves also asked for one debounced run.
    m_timers.advance(1500);
    // The fake timers stood still during the six saves, so 1,500 ms after the last one a single
    // debounced run is due.
    EXPECT_EQ(pushes(), 1);
}

TEST_F(SyncBackgroundTest, ALivePushTheServerDidNotTakeIsTriedAgainAfterAGrowingPauseAndAtOnceAfterAPull) {
    // Answers are used up in order: two failed results, then a thrown error. Both kinds of failure
    // must lead to another try.
    for (int failure = 0; failure < 2; ++failure)
        m_exchange.answerLive({.result = {.ok = false, .message = "Connection refused"}});
    m_exchange.answerLive({.error = "Connection refused"});
    // The task is dropped on purpose: a QCoro task starts running when it is called and goes on
    // without being awaited.
    service().pushLiveOrders();
    EXPECT_EQ(calls(Kind::live), 1);
    // 999 ms and then 1 ms pin the first pause at exactly one second. The following 4,000 ms hold
    // the second pause but not the third, so one more call is made.
    m_timers.advance(999);
    EXPECT_EQ(calls(Kind::live), 1);
    m_timers.advance(1);
    EXPECT_EQ(calls(Kind::live), 2);
    m_timers.advance(4'000);
    EXPECT_EQ(calls(Kind::live), 3);

    // The server answers a pull long before the next try is due: the live push goes now.
    test::finish(service().pullFromPeers());
    EXPECT_EQ(calls(Kind::live), 4);
    // Ten minutes is more than the longest back-off of three minutes, so a retry timer left over
    // from the third failure would fire here and give a fifth call.
    m_timers.advance(600'000);
    EXPECT_EQ(calls(Kind::live), 4);
}

TEST_F(SyncBackgroundTest, APullThatGetsThroughSendsAtOnceWhatWaitsForItsBackOff) {
    m_meta.touchProduct(QStringLiteral("p1"));
    // Six failures in a row bring the record's back-off to its ceiling of 180,000 ms. The peer
    // pull comes after 20,000 ms, so a push seen then was set off by the pull and not by the retry
    // timer.
    for (int failure = 0; failure < 6; ++failure) m_queue.markOpenFailed(QStringLiteral("Connection refused"));
    m_meta.markFailure(QStringLiteral("Connection refused"));
    ASSERT_EQ(m_queue.msUntilDue(), 180'000);

    service().startPeriodicSync();
    m_timers.advance(SyncService::kPeerPullMs);
    EXPECT_EQ(pushes(), 1);
    EXPECT_EQ(calls(Kind::pull), 2);  // the peer pull, then the run's own
    EXPECT_EQ(queueStatus("product|p1"), "synced");
    EXPECT_TRUE(m_meta.lastSyncOk());
    service().stopPeriodicSync();
}

// The bell's "Sync needs attention" stands while the last sync failed; a window that only pulls
// must still see it go once the server answers again.
TEST_F(SyncBackgroundTest, AFailuresNoticeGoesOnceAPullGetsThroughWithNothingLeftToSend) {
    // The push of this run goes through and its pull fails, so the run is booked as failed
    // although no record waits to be sent. That is why pushes() is already 1 below.
    m_exchange.answerPull({.result = {.ok = false, .message = "Connection refused"}});
    EXPECT_FALSE(test::finish(service().syncNow()).ok);
    ASSERT_FALSE(m_meta.lastSyncOk());
    ASSERT_EQ(m_meta.lastError(), "Connection refused");
    m_timers.advance(600'000);
    EXPECT_EQ(pushes(), 1) << "nothing was left to send, so nothing is tried again";

    // The revision is read just before the pull, so the growth checked below comes from clearing
    // the failure.
    const int revision = service().revision();
    test::finish(service().pullFromPeers());
    EXPECT_TRUE(m_meta.lastSyncOk());
    EXPECT_EQ(m_meta.lastError(), "");
    EXPECT_GT(service().revision(), revision) << "the screens that show the notice were not told";
    EXPECT_EQ(pushes(), 1);
}

TEST_F(SyncBackgroundTest, NoLivePushGoesOfflineOrSignedOut) {
    m_connectivity.setConnected(false);
    test::finish(service().pushLiveOrders());
    // The connection is restored first, so that the second call is refused for the missing session
    // alone.
    m_connectivity.setConnected(true);
    AuthSession::instance().clear();
    test::finish(service().pushLiveOrders());
    EXPECT_EQ(calls(Kind::live), 0);
}

TEST_F(SyncBackgroundTest, WhileASaleIsWrittenNoRunOrPushStartsButAForcedOneDoes) {
    m_writingSale = true;
    service().scheduleSync();
    service().scheduleOrderSync();
    service().pullFromPeers();
    service().pullFloorFromPeers();
    m_timers.advance(60'000);
    EXPECT_TRUE(m_exchange.calls().empty());
    // Requests made during a sale are dropped, not kept: after 60 s no timer is left that would
    // start them later. Whoever writes the sale has to ask again once it is done.
    EXPECT_EQ(m_timers.pendingCount(), 0);

    EXPECT_TRUE(sync({.force = true}).ok);
    EXPECT_EQ(pushes(), 1);

    // The written sale asks for its run.
    m_writingSale = false;
    service().scheduleSync();
    m_timers.advance(1500);
    EXPECT_EQ(pushes(), 2);
}

// The second counter of a restaurant is seldom the window in front, nor the kitchen's screen.
TEST_F(SyncBackgroundTest, TheFloorIsPulledEverySecondInEveryStateAndThePeerPullOnlyInTheForeground) {
    service().startPeriodicSync();
    EXPECT_EQ(calls(Kind::floor), 1);  // one at once
    m_timers.advance(1'000);
    EXPECT_EQ(calls(Kind::floor), 2);
    // Floor pulls add up to one at the start, one after the first second and 19 more, so 21 at 20
    // s, the moment the first peer pull is due.
    m_timers.advance(19'000);
    EXPECT_EQ(calls(Kind::pull), 1);
    EXPECT_EQ(calls(Kind::floor), 21);

    // Each state lasts 60 s, long enough for three peer pulls if their timer still ran, while the
    // floor timer gives its 60 pulls.
    for (const AppLifecycleState away :
         {AppLifecycleState::inactive, AppLifecycleState::hidden, AppLifecycleState::paused}) {
        SCOPED_TRACE(int(away));
        m_lifecycle.moveTo(away);
        const int floors = calls(Kind::floor);
        m_timers.advance(1'000);
        EXPECT_EQ(calls(Kind::floor), floors + 1) << "a table opened on the other counter waits to be seen";
        m_timers.advance(59'000);
        EXPECT_EQ(calls(Kind::floor), floors + 60);
        EXPECT_EQ(calls(Kind::pull), 1) << "the bills' and records' pull waits for the foreground";
    }

    m_lifecycle.moveTo(AppLifecycleState::resumed);
    // The return to the foreground pulls without any advance of the fake timers; the next pull
    // follows a full 20 s later.
    ASSERT_TRUE(QTest::qWaitFor([this] { return calls(Kind::pull) == 2; }));
    const int floors = calls(Kind::floor);
    m_timers.advance(20'000);
    EXPECT_EQ(calls(Kind::pull), 3);
    EXPECT_EQ(calls(Kind::floor), floors + 20) << "a return to the front starts no second floor timer";

    // Stopping must undo everything startPeriodicSync() set up: the timers, the lifecycle observer
    // and the connectivity watch.
    service().stopPeriodicSync();
    EXPECT_EQ(m_timers.pendingCount(), 0);
    EXPECT_EQ(m_lifecycle.observerCount(), 0);
    EXPECT_FALSE(m_connectivity.watched());
}

TEST_F(SyncBackgroundTest, AFullSyncComesEveryThreeHours) {
    service().startPeriodicSync();
    // In the background the 20 s peer pulls rest, which leaves the full sync as the source of the
    // push counted here.
    m_lifecycle.moveTo(AppLifecycleState::paused);
    m_timers.advance(SyncService::kFullSyncMs - 1);
    EXPECT_EQ(pushes(), 0);
    // The full sync goes through the debounce: the missing 1 ms reaches three hours, and the run
    // starts 1,500 ms after that.
    m_timers.advance(1 + SyncService::kDebounceMs);
    EXPECT_EQ(pushes(), 1);
    service().stopPeriodicSync();
}

TEST_F(SyncBackgroundTest, TheNetworksReturnSyncsAndAnotherNetworkOnlyWhenChangesWaited) {
    service().startPeriodicSync();
    m_lifecycle.moveTo(AppLifecycleState::paused);
    // A switch between networks without a break in the connection asks for no run; 5,000 ms is
    // well past the debounce.
    m_connectivity.switchNetwork();
    m_timers.advance(5'000);
    EXPECT_EQ(pushes(), 0);

    m_connectivity.setConnected(false);
    m_connectivity.setConnected(true);
    m_timers.advance(1500);
    EXPECT_EQ(pushes(), 1);

    // With changes marked as waiting, the same switch that was ignored above now leads to a run.
    m_meta.markPendingOffline();
    m_connectivity.switchNetwork();
    m_timers.advance(1500);
    EXPECT_EQ(pushes(), 2);
    service().stopPeriodicSync();
}

TEST_F(SyncBackgroundTest, FloorPullsRequestedDuringOneGiveExactlyOneMore) {
    m_exchange.answerFloor({.hold = true});
    for (int request = 0; request < 6; ++request) service().pullFloorFromPeers();
    EXPECT_EQ(calls(Kind::floor), 1);
    m_exchange.release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return calls(Kind::floor) == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls(Kind::floor), 2);

    m_connectivity.setConnected(false);
    // Offline, the task still completes, but without a call to the exchange.
    test::finish(service().pullFloorFromPeers());
    EXPECT_EQ(calls(Kind::floor), 2);
}

TEST_F(SyncBackgroundTest, OnlyAChangedFloorOrPeerPullTellsItsListeners) {
    int floors = 0;
    int synced = 0;
    service().addFloorListener([&floors] { ++floors; });
    service().addSyncListener([&synced] { ++synced; });
    m_exchange.answerFloor({});
    m_exchange.answerFloor({.result = {.ok = true, .changed = true}});
    test::finish(service().pullFloorFromPeers());
    test::finish(service().pullFloorFromPeers());
    EXPECT_EQ(floors, 1);

    // The first pull succeeds without changes and there is no failure notice to clear, so the
    // listeners stay untold; the second reports a change and tells them once.
    m_exchange.answerPull({});
    m_exchange.answerPull({.result = {.ok = true, .changed = true}});
    test::finish(service().pullFromPeers());
    EXPECT_EQ(synced, 0);
    test::finish(service().pullFromPeers());
    EXPECT_EQ(synced, 1);
}

TEST_F(SyncBackgroundTest, APeerPullHoldsTheServerConversationAndSaysWhyItCannot) {
    // The held pull keeps the running flag set. A second pull and an unforced sync both meet that
    // flag and are turned away with a result instead of waiting.
    m_exchange.answerPull({.hold = true});
    test::StartedTask<SyncResult> pulling(service().pullServerData());
    EXPECT_TRUE(service().running());
    EXPECT_EQ(test::finish(service().pullServerData()).message, "Sync already running");
    EXPECT_EQ(sync().message, "Sync already running");
    m_exchange.release();
    EXPECT_TRUE(pulling.result().ok);
    EXPECT_FALSE(service().running());

    // The thrown error comes back as the message of a failed result. Getting this text and not
    // "Sync already running" also shows that the earlier pull gave the flag back.
    m_exchange.answerPull({.error = "Host not found"});
    EXPECT_EQ(test::finish(service().pullServerData()).message, "Host not found");
    AuthSession::instance().clear();
    EXPECT_EQ(test::finish(service().pullServerData()).message, "Not logged in");
}

}  // namespace
}  // namespace morvane
