// The step behind a pull: the forced sync of the app's service, the reloads, and which toast the
// outcome shows, or none once the screen is gone.
#include "core/sync/pull_to_refresh.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "core/auth/auth_session.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "core/widgets/app_toast.h"
#include "tests/support/started_task.h"
#include "tests/support/sync_service_fixture.h"

namespace morvane {
namespace {

const QString kConflict = QStringLiteral("Another device saved Ravi K. That copy was kept.");

// Wraps the services of appPullToRefresh so that the tests can count the reloads, while the sync
// is steered through m_connectivity and m_exchange.
class PullToRefreshTest : public test::SyncServiceFixture {
protected:
    PullToRefreshTest() {
        haveData();
        AppToast::setTimerSource(&m_toastTime);
        m_screen->resize(800, 600);
        m_screen->show();
        m_services = appPullToRefresh(m_holders);
        // The init-capture copies the original function before the assignment replaces it, so the
        // wrapper counts and then calls the app's reload, not itself.
        m_services.reloadAppData = [this, reload = m_services.reloadAppData](QWidget* context) {
            ++m_appReloads;
            reload(context);
        };
    }
    ~PullToRefreshTest() override {
        // m_toastTime is destroyed after this body has run, so AppToast must let go of its address
        // here; the toast goes first, while its timer source is still set.
        AppToast::dismiss();
        AppToast::setTimerSource(nullptr);
    }

    // The captures live in the lambda, not in the coroutine's frame, so the lambda has to outlive
    // the task. pullToRefresh sees to that by holding it as a by-value parameter.
    AfterSync ownReload() {
        return [this]() -> QCoro::Task<> {
            ++m_ownReloads;
            co_return;
        };
    }
    QCoro::Task<> pull() { return pullToRefresh(m_screen.get(), m_services, ownReload()); }
    static std::optional<ToastData> toast() { return AppToast::data().value(); }

    // m_holders is built from m_locator, and the functions in m_services refer to m_holders, so
    // the order of these members matters for building and for destruction.
    ServiceLocator m_locator;
    RootStateHolders m_holders{m_locator};
    PullToRefreshServices m_services;
    test::FakeTimerSource m_toastTime;
    std::unique_ptr<QWidget> m_screen = std::make_unique<QWidget>();
    int m_appReloads = 0;
    int m_ownReloads = 0;
};

TEST_F(PullToRefreshTest, EveryOutcomeReloadsTheScreensAndShowsItsOwnToast) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::optional<ToastType> type;
        QString title;
        QString message;
    };
    // The blank text of the last case is trimmed to nothing, which brings up the general message;
    // kConflict carries the words pullToRefresh looks for.
    const Case cases[] = {
        {"offline", [this] { m_connectivity.setConnected(false); }, ToastType::error,
         "Sync failed", QStringLiteral("No internet connection. Check Wi\u2011Fi/mobile data and try again.")},
        {"signed out", [] { AuthSession::instance().clear(); }, ToastType::error, "Sync failed",
         "Not logged in"},
        {"another device's copy kept",
         [this] { m_exchange.answerPush({.result = {.ok = true, .message = kConflict}}); },
         ToastType::warning, "Kept the other copy", kConflict},
        {"synced", [] {}, std::nullopt, {}, {}},
        {"failed without a text",
         [this] { m_exchange.answerPush({.result = {.ok = false, .message = QStringLiteral(" ")}}); },
         ToastType::error, "Sync failed", "Could not sync. Check your connection and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may leave the session cleared or the connection down, so both are restored before
        // the next one is arranged.
        test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
        m_connectivity.setConnected(true);
        AppToast::dismiss();
        m_appReloads = m_ownReloads = 0;
        c.arrange();

        test::finish(pull());

        // Both reloads run once in every case, a failed sync included.
        EXPECT_EQ(m_appReloads, 1);
        EXPECT_EQ(m_ownReloads, 1);
        const std::optional<ToastData> shown = toast();
        ASSERT_EQ(shown.has_value(), c.type.has_value());
        // After the assertion above, no toast means that none was expected, so there is nothing
        // more to compare.
        if (!shown) continue;
        EXPECT_EQ(shown->type, *c.type);
        EXPECT_EQ(shown->title, c.title);
        EXPECT_EQ(shown->message, c.message);
    }
}

TEST_F(PullToRefreshTest, LeavingTheScreenDuringTheSyncReloadsNothingAndShowsNothing) {
    // A kept copy would raise a warning toast, so its absence below comes from the screen being
    // gone, not from a quiet outcome.
    m_exchange.answerPush({.result = {.ok = true, .message = kConflict}, .hold = true});
    test::StartedTask<void> pulling(pull());
    // The screen may go only once the push is being held; destroyed earlier, it would not have
    // gone in the middle of the sync.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_exchange.holding(); }));

    m_screen.reset();
    m_exchange.release();
    pulling.result();

    EXPECT_EQ(m_appReloads, 0);
    EXPECT_EQ(m_ownReloads, 0);
    EXPECT_EQ(toast(), std::nullopt);
}

TEST_F(PullToRefreshTest, AScreenThatGoesDuringItsOwnReloadShowsNoToast) {
    bool there = true;
    // The widget itself lives on here, so this function alone tells that the screen has gone: true
    // at the check after the sync, false at the one after the reload.
    m_services.screenThere = [&there](QWidget*) { return there; };
    // The failed sync would show an error toast if the second check were left out.
    m_connectivity.setConnected(false);
    AfterSync leaving = [&there]() -> QCoro::Task<> {
        there = false;
        co_return;
    };

    test::finish(pullToRefresh(m_screen.get(), m_services, leaving));

    EXPECT_EQ(m_appReloads, 1);
    EXPECT_EQ(toast(), std::nullopt);
}

TEST_F(PullToRefreshTest, AFailedOwnReloadEndsTheRefreshWithoutAToast) {
    m_connectivity.setConnected(false);
    AfterSync failing = []() -> QCoro::Task<> {
        throw std::runtime_error("box closed");
        // Not reached, but it makes the lambda a coroutine, so the exception is kept in the task
        // and rethrown at the co_await in pullToRefresh.
        co_return;
    };

    EXPECT_THROW(test::finish(pullToRefresh(m_screen.get(), m_services, failing)), std::runtime_error);
    // The app's reload comes before the screen's own, so it has already run when the exception
    // passes through.
    EXPECT_EQ(m_appReloads, 1);
    EXPECT_EQ(toast(), std::nullopt);
}

}  // namespace
}  // namespace morvane
