// The splash driven as a user meets it: where each start goes, the steps it shows, the way on
// after a failed start, and a page closed while its start-up still runs.
#include "features/splash/presentation/pages/splash_page.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QtTest/QTest>

#include <memory>
#include <vector>

#include "core/auth/auth_session.h"
#include "core/window/desktop_fullscreen.h"
#include "features/splash/presentation/widgets/gradient_percent_bar.h"
#include "tests/support/startup_test.h"

namespace morvane {
namespace {

using test::ScriptedReply;
using test::Step;
using test::Steps;
using test::TempShopDatabase;

// Runs a real page against the scripted start-up services of the base fixture and records what it
// does: locations asked for, reloads and progress steps. The `go` callback only stores the
// location, so the page stays open after navigating and later effects can still be observed.
class SplashPageTest : public test::StartupTest {
protected:
    void open() {
        // takePendingRoute is left unset, so a finished start falls back to "/".
        m_page = std::make_unique<SplashPage>(SplashPage::Dependencies{
            .startup = startup,
            .openShop = openShop,
            .bootstrap = bootstrap,
            .fullscreen = m_fullscreen,
            .timers = timers,
            .reloadAppData = [this] { ++reloads; },
            .go = [this](const QString& location) { visited.push_back(location); },
        });
        // Connected after construction, so the initial "Starting…" step is not recorded. The
        // sequence itself is queued and runs once the test spins the event loop, so its steps are.
        QObject::connect(m_page.get(), &SplashPage::progressChanged,
                         [this](const QString& text, double fraction) { steps.push_back({text, fraction}); });
        m_page->resize(1280, 800);
        m_page->show();
    }
    // Destroys the page at once, even while its start-up coroutine is suspended.
    void close() { m_page.reset(); }
    SplashPage& page() { return *m_page; }

    // Looks only at the latest step, so it suits steps at which the page then rests, such as
    // "Ready", where it waits for the test to advance the timers.
    bool waitForStep(const QString& text) {
        return QTest::qWaitFor([&] { return !steps.empty() && steps.back().text == text; });
    }
    bool waitFailed() {
        return QTest::qWaitFor([this] { return page().failed(); });
    }
    QPushButton* button(const char* name) { return m_page->findChild<QPushButton*>(QLatin1String(name)); }
    bool shows(const char* name) { return button(name)->isVisible(); }
    GradientPercentBar* bar() { return m_page->findChild<GradientPercentBar*>(QStringLiteral("startupProgressBar")); }

    std::vector<QString> visited;
    int reloads = 0;
    Steps steps;

private:
    // Declared before the page, which borrows it, so that it is destroyed after the page.
    DesktopFullscreen m_fullscreen{StowboxDatabase::settingsBox(), nullptr};
    std::unique_ptr<SplashPage> m_page;
};

TEST_F(SplashPageTest, SignedOutItGetsReadyAndGoesToTheSignUpAtOnce) {
    open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !visited.empty(); }));
    EXPECT_EQ(steps, (Steps{{"Getting ready…", 0.55}, {"Ready", 1.0}}));
    EXPECT_EQ(visited, std::vector<QString>{"/trial-onboarding"});
    EXPECT_TRUE(bootstrap.started());
    // Signed out, the page asks the server for no status and needs no timer advance to move on.
    EXPECT_EQ(statusRequests(), 0);
}

TEST_F(SplashPageTest, APendingShopProfileGoesStraightBackToTheSignUpWithoutASync) {
    signInSetUp();
    // With a product saved, the start would otherwise count as having business data; the pending
    // flag must win over that.
    saveProduct();
    StowboxDatabase::settingsBox().put("trial_shop_profile_pending_v1", stowbox::Value(true));
    open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !visited.empty(); }));
    EXPECT_EQ(visited, std::vector<QString>{"/trial-onboarding"});
    EXPECT_EQ(statusRequests(), 0);
    EXPECT_EQ(syncCalls(), 0);
}

TEST_F(SplashPageTest, AnUnmarkedFirstSetUpIsDoneFirstAndNeverSendsTheUserBackToIt) {
    // Signs in without signInSetUp(), so the initial set-up is still unmarked when the page opens.
    TempShopDatabase::signIn(TempShopDatabase::owner());
    open();
    ASSERT_TRUE(waitForStep("Ready"));
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[0], (Step{"Preparing workspace…", 0.2}));
    // The fraction falls from 0.2 to 0.12 because the load begins its own count after the
    // workspace is prepared.
    EXPECT_EQ(steps[1], (Step{"Connecting…", 0.12}));
    timers.advance(SplashPage::kSettleMs);
    EXPECT_EQ(visited, std::vector<QString>{"/"});
}

TEST_F(SplashPageTest, AStartThatCanGoOnSettlesBrieflyThenReloadsAndGoesOn) {
    signInSetUp();
    connectivity.setConnected(false);
    // A shop record without a name: something to open, but no business data yet.
    saveShopRecord(QStringLiteral("   "));
    open();
    ASSERT_TRUE(waitForStep("No connection. Opening saved data…"));
    // Stops at 159 of the 160 ms: nothing may be reloaded or opened yet. The single millisecond
    // added below completes the pause.
    timers.advance(SplashPage::kSettleMs - 1);
    EXPECT_TRUE(visited.empty());
    EXPECT_EQ(reloads, 0);
    timers.advance(1);
    EXPECT_EQ(reloads, 1);
    // The nameless record is enough to open offline but does not count as business data, so goNext
    // picks onboarding rather than home.
    EXPECT_EQ(visited, std::vector<QString>{"/onboarding"});
}

TEST_F(SplashPageTest, OfflineWithNothingSavedOnlyTheRetryIsOffered) {
    signInSetUp();
    connectivity.setConnected(false);
    open();
    ASSERT_TRUE(waitFailed());
    EXPECT_EQ(page().message(), "No connection. Check the network and try again.");
    // A failed run sets the fraction to 0, whatever step it had reached.
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_TRUE(bar()->stalled());
    EXPECT_TRUE(shows("startupTryAgain"));
    EXPECT_FALSE(shows("startupOpenSaved"));
    EXPECT_TRUE(visited.empty());
}

TEST_F(SplashPageTest, AFailedRefreshOffersTheSavedShopWhichOpensIt) {
    signInSetUp();
    saveProduct();
    // The push is refused while a product is already stored, which makes the failure one that can
    // fall back on saved data.
    exchange.answerPush({.result = {.ok = false, .message = QStringLiteral("Server busy")}});
    open();
    ASSERT_TRUE(waitFailed());
    EXPECT_EQ(page().message(), "Could not refresh. Server busy");
    ASSERT_TRUE(shows("startupOpenSaved"));
    QTest::mouseClick(button("startupOpenSaved"), Qt::LeftButton);
    // No timers are advanced: opening the saved shop reloads and navigates within the click
    // itself.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(visited, std::vector<QString>{"/"});
}

TEST_F(SplashPageTest, TryAgainPressedTwiceStartsOneRunAndASuccessStillGoesOn) {
    signInSetUp();
    connectivity.setConnected(false);
    open();
    ASSERT_TRUE(waitFailed());
    // The failed offline run already made one status request, the baseline for the count further
    // down.
    ASSERT_EQ(statusRequests(), 1);

    connectivity.setConnected(true);
    ScriptedReply slow = confirmed(TempShopDatabase::owner());
    // Holding the reply keeps the retry in flight, so the second click lands while the first run
    // is still waiting.
    slow.held = true;
    server.on("GET", "/api/status", slow);
    button("startupTryAgain")->click();
    // click() works on a hidden button too, so the press does not depend on the button still being
    // shown.
    button("startupTryAgain")->click();
    EXPECT_FALSE(page().failed());
    EXPECT_FALSE(shows("startupTryAgain"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() > 0; }));
    server.releaseHeld();
    ASSERT_TRUE(waitForStep("Ready"));
    // One request from the failed run and one from the retry; a second overlapping run would have
    // brought it to 3.
    EXPECT_EQ(statusRequests(), 2);
    timers.advance(SplashPage::kSettleMs);
    EXPECT_EQ(visited, std::vector<QString>{"/"});
}

TEST_F(SplashPageTest, AnEndedSessionGoesToTheSignInWithItsReason) {
    signInSetUp();
    // A 401 comes back as a signed-out result, not as a failure, so the page opens the sign-in
    // instead of offering a retry.
    server.on("GET", "/api/status", refused(401, "UNAUTHORIZED"));
    open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !visited.empty(); }));
    EXPECT_EQ(visited, std::vector<QString>{"/login"});
    EXPECT_EQ(AuthSession::instance().takeLogoutReason(), "Session ended. Please sign in again.");
}

TEST_F(SplashPageTest, APageClosedDuringItsStartUpNeitherShowsNorNavigates) {
    signInSetUp();
    saveProduct();
    ScriptedReply slow = confirmed(TempShopDatabase::owner());
    slow.held = true;
    server.on("GET", "/api/status", slow);
    open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() > 0; }));
    // The status reply is still held here, so the page goes away in the middle of the load.
    close();

    server.releaseHeld();
    // The start-up itself runs to its end: the sync pushes and pulls.
    ASSERT_TRUE(QTest::qWaitFor([this] { return exchange.count(test::FakeSyncExchange::Kind::pull) == 1; }));
    // Lets a settle pause run out, had one been started, so that a late reload or navigation would
    // show up in the checks below.
    timers.advance(SplashPage::kSettleMs);
    EXPECT_TRUE(visited.empty());
    EXPECT_EQ(reloads, 0);
}

}  // namespace
}  // namespace morvane
