// The session check of the start and the bootstrap of a signed-out start: what the server's
// answer changes, the 8 s limit, answers about a session that is gone, and the once-only run.
#include "core/startup/app_bootstrap.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "core/auth/auth_session.h"
#include "tests/support/started_task.h"
#include "tests/support/startup_test.h"

namespace morvane {
namespace {

using test::FakeSyncExchange;
using test::ScriptedReply;
using test::TempShopDatabase;

// Adds two shortcuts to the shared start-up fixture, whose bootstrap, scripted server, hand-moved
// timers and recording sync exchange the tests below work with.
class AppBootstrapTest : public test::StartupTest {
protected:
    void verify() { test::finish(bootstrap.verifySession()); }
    // Read straight from the settings box, so it shows what was stored; none when the key is
    // absent.
    static std::optional<QString> storedRole() {
        const std::optional<stowbox::Value> role = StowboxDatabase::settingsBox().get("staff_role_v1");
        return role ? std::optional(QString::fromStdString(role->as<std::string>())) : std::nullopt;
    }
};

TEST_F(AppBootstrapTest, TheSessionFollowsWhatTheServerSaysAndNothingElse) {
    AuthUser renamed = TempShopDatabase::owner();
    renamed.shopName = QStringLiteral("Chai Point Annexe");
    AuthUser inactive = TempShopDatabase::owner();
    inactive.isActive = false;
    const QString deactivated = QStringLiteral("Your account was deactivated by admin.");
    const QString ended = QStringLiteral("Session ended. Please sign in again.");
    // Each reply ends in one of three ways: a stored user, a sign-out with its reason, or no
    // change. The 401 ends the session although its code is an arbitrary word, while the 500 and
    // the unreadable page give no reason to sign out and leave the signed-in owner as he was.
    const struct {
        const char* name;
        ScriptedReply reply;
        std::optional<AuthUser> userAfter;  // none: signed out
        std::optional<QString> reason;
    } cases[] = {
        {"a confirmed user is stored", confirmed(renamed), renamed, std::nullopt},
        {"a deactivated account", refused(403, "INACTIVE"), std::nullopt, deactivated},
        {"an inactive user in a good answer", confirmed(inactive), std::nullopt, deactivated},
        {"an ended session", refused(401, "SOMETHING"), std::nullopt, ended},
        {"a server error cannot tell", refused(500, "OOPS"), TempShopDatabase::owner(), std::nullopt},
        {"an unreadable answer cannot tell", ScriptedReply::text(200, "<html>"), TempShopDatabase::owner(),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Signed in anew for each case, since a refused one ends the session.
        TempShopDatabase::signIn(TempShopDatabase::owner());
        server.on("GET", "/api/status", c.reply);
        verify();
        EXPECT_EQ(AuthSession::instance().isLoggedIn(), c.userAfter.has_value());
        if (c.userAfter) {
            EXPECT_EQ(AuthSession::instance().user(), c.userAfter);
        }
        EXPECT_EQ(AuthSession::instance().takeLogoutReason(), c.reason);
    }
}

TEST_F(AppBootstrapTest, AStaffLoginTakesTheRoleTheServerGivesIt) {
    TempShopDatabase::signIn(TempShopDatabase::owner());
    // A different role to begin with, so that "waiter" afterwards can only have come from the
    // answer.
    StowboxDatabase::settingsBox().put("staff_role_v1", stowbox::Value("manager"));
    server.on("GET", "/api/status", confirmed(TempShopDatabase::staff(QStringLiteral("waiter"))));
    verify();
    EXPECT_EQ(storedRole(), QStringLiteral("waiter"));

    // An owner's answer leaves the device's own role alone.
    StowboxDatabase::settingsBox().put("staff_role_v1", stowbox::Value("cashier"));
    server.on("GET", "/api/status", confirmed(TempShopDatabase::owner()));
    verify();
    EXPECT_EQ(storedRole(), QStringLiteral("cashier"));
}

TEST_F(AppBootstrapTest, AStatusCheckPastEightSecondsIsAbandonedAndItsLateRefusalIgnored) {
    TempShopDatabase::signIn(TempShopDatabase::owner());
    ScriptedReply slow = refused(403, "INACTIVE");
    // The server keeps a held reply back until releaseHeld(), which lets the test act while the
    // check is waiting.
    slow.held = true;
    server.on("GET", "/api/status", slow);

    test::StartedTask<void> check(bootstrap.verifySession());
    // The request has to be at the server before time moves, so that the check is truly under way
    // when its limit runs out.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() > 0; }));
    // One millisecond short of kStatusLimit, then exactly on it: 7999 + 1 = 8000.
    timers.advance(7'999);
    EXPECT_FALSE(check.done());
    timers.advance(1);
    ASSERT_TRUE(check.done());
    check.result();
    EXPECT_TRUE(AuthSession::instance().isLoggedIn());

    // The refusal still arrives; the request's own time-out timer goes when it has been read.
    server.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([this] { return timers.pendingCount() == 0; }));
    EXPECT_TRUE(AuthSession::instance().isLoggedIn());
}

TEST_F(AppBootstrapTest, AnAnswerAboutASessionThatEndedMeanwhileChangesNothing) {
    const AuthUser other = TempShopDatabase::owner(15);
    // Both cases turn on the token read again after the wait: it is gone in the first and
    // "token-2" in the second, so it no longer equals the one the check was sent with and the
    // answer is dropped.
    const struct {
        const char* name;
        ScriptedReply reply;
        std::function<void()> meanwhile;
        std::optional<AuthUser> userAfter;
    } cases[] = {
        // A late confirmation would sign the device back in.
        {"signed out during the check", confirmed(TempShopDatabase::owner()), [] { AuthSession::instance().clear(); },
         std::nullopt},
        // A late refusal would sign out the account that signed in since.
        {"another account signed in", refused(401, "UNAUTHORIZED"),
         [other] { AuthSession::instance().save(QStringLiteral("token-2"), other); }, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempShopDatabase::signIn(TempShopDatabase::owner());
        ScriptedReply held = c.reply;
        held.held = true;
        server.on("GET", "/api/status", held);

        test::StartedTask<void> check(bootstrap.verifySession());
        ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() > 0; }));
        // Runs while the reply is held, so the session changes after the request was sent and
        // before its answer is read.
        c.meanwhile();
        server.releaseHeld();
        check.result();
        EXPECT_EQ(AuthSession::instance().user(), c.userAfter);
        // A reason here would mean that the late refusal had still forced a sign-out.
        EXPECT_EQ(AuthSession::instance().takeLogoutReason(), std::nullopt);
    }
}

TEST_F(AppBootstrapTest, RunsOncePerProcessAndNeverAfterTheDesktopStartUp) {
    signInSetUp();
    saveShopRecord();
    test::finish(bootstrap.run());
    // The second run finds the started flag set and returns before it asks for the status.
    test::finish(bootstrap.run());
    EXPECT_EQ(statusRequests(), 1);

    // A bootstrap of its own with an unused flag, so the count stays at 1 because of markStarted()
    // and not because of the runs above.
    AppBootstrap desktop({sync, timers, AuthApi(HttpClient(HttpClient::Options{.timers = &timers}))});
    desktop.markStarted();
    test::finish(desktop.run());
    EXPECT_EQ(statusRequests(), 1);
}

TEST_F(AppBootstrapTest, ARunRestoresAnEmptyDeviceAndOtherwiseOnlyAsksForASync) {
    // Signed in and set up but with no shop data saved, which is the state that takes the restore
    // branch of the run.
    signInSetUp();
    test::finish(bootstrap.run());
    // Not waited for, yet already asking the server first.
    ASSERT_EQ(syncCalls(), 1);
    // The restore is forced, so its pull is there without the timers having been moved.
    EXPECT_EQ(exchange.calls()[0].kind, FakeSyncExchange::Kind::pull);
    EXPECT_TRUE(exchange.calls()[0].options.forceShop);
}

TEST_F(AppBootstrapTest, ARunOnADeviceWithDataMarksTheOnboardingAndAsksForADebouncedSync) {
    signInSetUp();
    // The product counts as existing business data: the run marks the onboarding complete because
    // of it, and then schedules a sync where the empty device above restored.
    saveProduct();
    test::finish(bootstrap.run());
    EXPECT_TRUE(settingTrue("onboarding_done_u12"));
    // Nothing is sent until the debounce time has passed; the push comes once the timers are moved
    // by it.
    EXPECT_EQ(syncCalls(), 0);
    timers.advance(SyncService::kDebounceMs);
    EXPECT_EQ(exchange.count(FakeSyncExchange::Kind::push), 1);
}

TEST_F(AppBootstrapTest, ARunSyncsNothingSignedOutOrBeforeTheFirstSetUp) {
    // With nobody signed in, the run ends before the session check.
    test::finish(bootstrap.run());
    EXPECT_EQ(statusRequests(), 0);

    // A new bootstrap is needed, because the run above used up the first one's flag although it
    // did no work.
    AppBootstrap again({sync, timers, AuthApi(HttpClient(HttpClient::Options{.timers = &timers}))});
    TempShopDatabase::signIn(TempShopDatabase::owner());
    test::finish(again.run());
    // The session is checked even before the first set-up; the run stops after that, ahead of the
    // choice between restore and sync.
    EXPECT_EQ(statusRequests(), 1);
    // A scheduled sync would show only after the debounce, so time is moved past it before the
    // count is taken.
    timers.advance(SyncService::kDebounceMs);
    EXPECT_EQ(syncCalls(), 0);
}

}  // namespace
}  // namespace morvane
