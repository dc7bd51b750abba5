// The account watcher: a refusal of the server signs out with its reason, anything else changes
// nothing; no request while offline or while one runs; one timer and one observer however often
// it starts; checks only in the foreground.
#include "core/auth/active_account_watcher.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/auth/auth_session.h"
#include "tests/support/fake_app_lifecycle.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_connectivity_monitor.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::ScriptedReply;
using test::TempShopDatabase;

const Json kActiveUser = {{"ok", true}, {"user", {{"id", 12}, {"is_active", true}}}};

// Runs a real watcher and session against a scripted server, with connectivity, lifecycle and time
// under the test's control. Each test starts signed in, online and with a server that confirms the
// account.
class ActiveAccountWatcherTest : public ::testing::Test {
protected:
    ActiveAccountWatcherTest() {
        m_server.becomeBackOffice();
        m_server.on("GET", "/api/status", ScriptedReply::json(200, kActiveUser));
        TempShopDatabase::signIn(TempShopDatabase::owner());
    }

    qsizetype statusRequests() const {
        qsizetype count = 0;
        for (const test::RecordedRequest& request : m_server.requests())
            count += request.path == "/api/status";
        return count;
    }
    // Background checks end on the event loop.
    void waitForChecks(qsizetype requests) {
        // Waits for the count and for the check to end, since a request is recorded before its
        // reply is handled. The exact comparison afterwards catches a request too many. When the
        // count is already reached, this shows that none was added.
        EXPECT_TRUE(QTest::qWaitFor([&] { return statusRequests() >= requests && !m_watcher.checking(); }));
        EXPECT_EQ(statusRequests(), requests);
    }
    // Three outcomes stay apart: none while still signed in, an empty text when signed out without
    // a reason, otherwise the reason.
    std::optional<QString> signedOutWith() {
        if (AuthSession::instance().isLoggedIn()) return std::nullopt;
        return AuthSession::instance().takeLogoutReason().value_or(QString());
    }

    TempShopDatabase m_db;
    test::FakeBackOffice m_server;
    test::FakeConnectivityMonitor m_connectivity;
    test::FakeAppLifecycle m_lifecycle;
    test::FakeTimerSource m_timers;
    int m_syncs = 0;
    // Declared last, so it is destroyed first: its destructor stops it, which still needs the
    // lifecycle and timers it borrowed.
    ActiveAccountWatcher m_watcher{{.connectivity = m_connectivity,
                                    .lifecycle = m_lifecycle,
                                    .timers = m_timers,
                                    .scheduleSync = [this] { ++m_syncs; }}};
};

TEST_F(ActiveAccountWatcherTest, OnlyARefusalOfTheAccountSignsOut) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::optional<QString> reason;
    };
    // The status weighs more than the code: a 500 that carries "UNAUTHORIZED" signs nobody out.
    // The reverse also occurs, as a 200 whose user is inactive counts as a refusal.
    const Case cases[] = {
        {"deactivated", ScriptedReply::json(403, {{"ok", false}, {"code", "INACTIVE"}}),
         "Your account was deactivated by admin."},
        {"an inactive user",
         ScriptedReply::json(200, {{"ok", true}, {"user", {{"id", 12}, {"is_active", false}}}}),
         "Your account was deactivated by admin."},
        {"session ended", ScriptedReply::json(401, {{"ok", false}, {"error", "Token revoked"}}),
         "Session ended. Please sign in again."},
        {"confirmed", ScriptedReply::json(200, kActiveUser), std::nullopt},
        {"server error", ScriptedReply::json(500, {{"ok", false}, {"code", "UNAUTHORIZED"}}), std::nullopt},
        {"rate limited", ScriptedReply::json(429, {{"ok", false}}), std::nullopt},
        {"not json", ScriptedReply::text(200, "<html>"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusing cases end the session, so each case signs in afresh. Without a token the
        // check would return before sending anything.
        TempShopDatabase::signIn(TempShopDatabase::owner());
        m_server.on("GET", "/api/status", c.reply);
        test::finish(m_watcher.checkNow());
        EXPECT_EQ(signedOutWith(), c.reason);
        EXPECT_FALSE(m_watcher.checking());
    }
    const test::RecordedRequest last = *m_server.lastRequestTo("/api/status");
    EXPECT_EQ(last.header("X-Api-Token"), "token-1");
}

TEST_F(ActiveAccountWatcherTest, WithoutANetworkOrASessionNoRequestIsSent) {
    m_connectivity.setConnected(false);
    test::finish(m_watcher.checkNow());
    EXPECT_FALSE(m_watcher.checking());  // a later check is not blocked

    m_connectivity.setConnected(true);
    // The network is back, so now the missing session alone has to prevent the request. The count
    // of 0 at the end covers both halves.
    AuthSession::instance().clear();
    test::finish(m_watcher.checkNow());
    EXPECT_EQ(statusRequests(), 0);
}

TEST_F(ActiveAccountWatcherTest, OneStatusRequestAtATime) {
    ScriptedReply held = ScriptedReply::json(401, {{"ok", false}});
    // The server keeps the reply back, which holds the first check in the middle of its request.
    held.held = true;
    m_server.on("GET", "/api/status", held);

    test::StartedTask<void> first(m_watcher.checkNow());
    // Once the server holds the request, the first check is known to be running, and the next two
    // have to find it so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.heldCount() == 1; }));
    test::finish(m_watcher.checkNow());  // returns at once
    test::finish(m_watcher.checkNow());
    EXPECT_EQ(statusRequests(), 1);

    m_server.releaseHeld();
    first.result();
    // The checks that returned early did not clear the mark or the result of the first, whose
    // refusal still signs out.
    EXPECT_EQ(signedOutWith(), "Session ended. Please sign in again.");
}

// The check compares the token it sent with the session's token when the reply arrives. Here
// "token-1" was refused but "token-2" is current, so the refusal is ignored.
TEST_F(ActiveAccountWatcherTest, ARefusalOfASessionThatEndedMeanwhileSparesTheNewOne) {
    ScriptedReply held = ScriptedReply::json(401, {{"ok", false}});
    held.held = true;
    m_server.on("GET", "/api/status", held);
    test::StartedTask<void> check(m_watcher.checkNow());
    // The session may change only after the request went out. Otherwise the check would send the
    // new token and its refusal would rightly count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.heldCount() == 1; }));

    AuthSession::instance().clear();
    AuthSession::instance().save("token-2", TempShopDatabase::owner(15));
    m_server.releaseHeld();
    check.result();
    EXPECT_EQ(AuthSession::instance().token(), "token-2");
}

TEST_F(ActiveAccountWatcherTest, StartingTwiceKeepsOneTimerAndOneObserver) {
    m_watcher.start();
    m_watcher.start();
    EXPECT_EQ(m_lifecycle.observerCount(), 1);

    m_timers.advance(0);  // the first check, right after the start
    waitForChecks(1);
    // Just the 15 s tick is left, as the first check has fired. This count is what reveals a
    // second timer: two ticks at the same moment could still send one request, because the later
    // check returns while the earlier one runs.
    EXPECT_EQ(m_timers.pendingCount(), 1);
    // Each tick arms the next, so every further 15 s brings exactly one more request.
    m_timers.advance(ActiveAccountWatcher::kInterval.count());
    waitForChecks(2);
    m_timers.advance(ActiveAccountWatcher::kInterval.count());
    waitForChecks(3);

    m_watcher.stop();
    EXPECT_EQ(m_lifecycle.observerCount(), 0);
    EXPECT_EQ(m_timers.pendingCount(), 0);
}

TEST_F(ActiveAccountWatcherTest, ChecksRunOnlyInTheForegroundAndOnceAtEachReturn) {
    m_watcher.start();
    m_timers.advance(0);
    waitForChecks(1);

    m_lifecycle.moveTo(AppLifecycleState::inactive);
    m_lifecycle.moveTo(AppLifecycleState::hidden);
    // 150 s would be ten ticks with the timer running. Leaving the foreground has cancelled it, so
    // the count stays at 1.
    m_timers.advance(10 * ActiveAccountWatcher::kInterval.count());
    waitForChecks(1);
    // Starting the watcher asks for no sync. Only a return to the foreground does.
    EXPECT_EQ(m_syncs, 0);

    // The return checks at once instead of waiting for a tick, and starts the timer again with a
    // full interval, so the third request comes 15 s later.
    m_lifecycle.moveTo(AppLifecycleState::resumed);
    waitForChecks(2);
    EXPECT_EQ(m_syncs, 1);
    m_timers.advance(ActiveAccountWatcher::kInterval.count());
    waitForChecks(3);
}

}  // namespace
}  // namespace morvane
