// The desktop start-up run, step by step as the splash shows it.
#include "core/startup/desktop_startup.h"

#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/startup/app_bootstrap.h"
#include "core/sync/sync_service.h"
#include "features/order/data/bill_model.h"
#include "features/product/data/product_model.h"
#include "features/shop/data/shop_model.h"

namespace morvane {

namespace {

// Asked anew at each check, because the session can end while load() is suspended in the session
// check or in the sync.
bool signedIn() {
    return AuthSession::instance().isLoggedIn();
}

DesktopStartupResult sessionEnded(const DesktopStartup::Progress& onProgress) {
    const QString ended = QStringLiteral("Session ended");
    onProgress(ended, 1.0);
    return {DesktopStartupKind::signedOut, ended};
}

}  // namespace

DesktopStartup::DesktopStartup(SyncService& sync, AppBootstrap& bootstrap) : m_sync(sync), m_bootstrap(bootstrap) {}

bool DesktopStartup::hasSavedShop() {
    return StowboxDatabase::productBox().isNotEmpty() || StowboxDatabase::billBox().isNotEmpty() ||
           StowboxDatabase::shopBox().isNotEmpty();
}

// The callback is taken by value, so the coroutine holds its own copy across each co_await and a
// temporary passed by the caller may be gone by then.
QCoro::Task<DesktopStartupResult> DesktopStartup::load(Progress onProgress) const {
    m_bootstrap.markStarted();

    onProgress(QStringLiteral("Connecting…"), 0.12);
    // Both answers are taken before the session check and decide the offline branch below; a
    // connection that changes during that check does not switch the path.
    const bool online = m_sync.isOnline();
    const bool savedShop = hasSavedShop();

    onProgress(QStringLiteral("Checking session…"), 0.28);
    co_await m_bootstrap.verifySession();
    // This comes before the offline branch, so a session found ended never goes on to open the
    // saved data.
    if (!signedIn()) co_return sessionEnded(onProgress);

    if (!online) {
        if (!savedShop)
            co_return DesktopStartupResult::retry(QStringLiteral("No connection. Check the network and try again."),
                                                  false);
        const QString opening = QStringLiteral("No connection. Opening saved data…");
        onProgress(opening, 1.0);
        co_return DesktopStartupResult{DesktopStartupKind::openedCache, opening};
    }

    onProgress(QStringLiteral("Pulling latest data…"), 0.46);
    // An empty product box asks for the server's data first, even when a shop record or bills are
    // saved. The phase callback keeps its own copy of onProgress.
    SyncService::SyncOptions options{
        .force = true,
        .preferServer = StowboxDatabase::productBox().isEmpty(),
        .downloadImages = false,
        .onPhase =
            [onProgress](const QString& phase) {
                // A phase with another name shows no step, so the bar stays where it was.
                if (phase == QLatin1StringView("pull")) onProgress(QStringLiteral("Pulling latest data…"), 0.58);
                else if (phase == QLatin1StringView("push")) onProgress(QStringLiteral("Syncing data…"), 0.74);
            },
    };
    const SyncResult synced = co_await m_sync.syncNow(std::move(options));
    // The server may have ended the session during the run.
    if (!signedIn()) co_return sessionEnded(onProgress);

    if (!synced.ok) {
        // Looked up again instead of using savedShop, because a run that failed part way may
        // already have stored records. With a saved shop the user may open it; without one only a
        // retry is left.
        if (hasSavedShop())
            co_return DesktopStartupResult::retry(QStringLiteral("Could not refresh. ") + synced.message, true);
        co_return DesktopStartupResult::retry(synced.message, false);
    }
    onProgress(QStringLiteral("Preparing workspace…"), 0.9);
    // The pictures the run left out come in behind the opened shop.
    m_sync.flushDeferredMedia();
    const QString ready = QStringLiteral("Ready");
    onProgress(ready, 1.0);
    co_return DesktopStartupResult{DesktopStartupKind::ready, ready};
}

}  // namespace morvane
