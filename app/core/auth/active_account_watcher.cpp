// The account watcher: its timer, its lifecycle observer and the check that may sign out.
#include "core/auth/active_account_watcher.h"

#include <QDebug>

#include "core/auth/auth_api_exception.h"
#include "core/auth/auth_session.h"
#include "core/auth/platform/connectivity_monitor.h"
#include "core/auth/platform/qt_app_lifecycle.h"
#include "core/auth/platform/qt_connectivity_monitor.h"
#include "core/auth/sign_out_reason.h"
#include "core/sync/sync_requests.h"

namespace morvane {

ActiveAccountWatcher& ActiveAccountWatcher::instance() {
    static const QtConnectivityMonitor connectivity;
    static QtAppLifecycle lifecycle;
    static ActiveAccountWatcher watcher(
        {.connectivity = connectivity,
         .lifecycle = lifecycle,
         .timers = QtTimerSource::instance(),
         .scheduleSync = scheduleSync});
    return watcher;
}

ActiveAccountWatcher::ActiveAccountWatcher(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

ActiveAccountWatcher::~ActiveAccountWatcher() {
    stop();
}

void ActiveAccountWatcher::start() {
    if (m_started) return;
    m_started = true;
    m_deps.lifecycle.addObserver(*this);
    startTimer();
    m_firstCheck = m_deps.timers.startOneShot(0, [this] { checkInBackground(); });
}

void ActiveAccountWatcher::stop() {
    stopTimer();
    m_firstCheck.reset();
    if (!m_started) return;
    m_deps.lifecycle.removeObserver(*this);
    m_started = false;
}

void ActiveAccountWatcher::didChangeAppLifecycleState(AppLifecycleState state) {
    if (state != AppLifecycleState::resumed) {
        // The observer stays, so the next return to the foreground starts the timer again.
        stopTimer();
        return;
    }
    startTimer();
    checkInBackground();
    if (m_deps.scheduleSync) m_deps.scheduleSync();
}

void ActiveAccountWatcher::startTimer() {
    if (!m_timer) m_timer = m_deps.timers.startOneShot(int(kInterval.count()), [this] { tick(); });
}

void ActiveAccountWatcher::stopTimer() {
    m_timer.reset();
}

void ActiveAccountWatcher::tick() {
    // The handle that fired is replaced here, the next tick armed before this one's check runs.
    m_timer = m_deps.timers.startOneShot(int(kInterval.count()), [this] { tick(); });
    checkInBackground();
}

void ActiveAccountWatcher::checkInBackground() {
    checkLogged(*this);
}

QCoro::Task<> ActiveAccountWatcher::checkLogged(ActiveAccountWatcher& watcher) {
    try {
        co_await watcher.checkNow();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("The account check could not sign out: %1")
                                    .arg(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> ActiveAccountWatcher::checkNow() {
    if (m_checking) co_return;
    const std::optional<QString> token = AuthSession::instance().token();
    if (!token || token->isEmpty()) co_return;
    m_checking = true;
    if (!m_deps.connectivity.hasConnection()) {
        m_checking = false;
        co_return;
    }

    std::optional<QString> reason;
    try {
        co_await m_deps.api.checkStatus(*token);
    } catch (const AuthApiException& refusal) {
        reason = signOutReason(refusal);
    } catch (const std::exception&) {
        // checkStatus already turns an unreachable server into "could not tell"; nothing else
        // that goes wrong with the request is the server refusing the account.
    }
    // A refusal of a session that ended while the request ran (a sign-out, another account
    // signing in) is no verdict on the session the device has now.
    if (reason && AuthSession::instance().token() == token) {
        try {
            AuthSession::instance().forceLogout(*reason);
        } catch (...) {
            m_checking = false;
            throw;
        }
    }
    m_checking = false;
}

}  // namespace morvane
