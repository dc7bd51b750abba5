// The bootstrap of a signed-out start and the session check that the desktop start-up shares.
#include "core/startup/app_bootstrap.h"

#include <QDebug>

#include "core/auth/auth_api_exception.h"
#include "core/auth/auth_session.h"
#include "core/auth/permission_service.h"
#include "core/auth/sign_out_reason.h"
#include "core/auth/staff_role.h"
#include "core/startup/onboarding_gate.h"
#include "core/sync/sync_service.h"
#include "core/utils/timer_awaits.h"

namespace morvane {

AppBootstrap::AppBootstrap(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

QCoro::Task<> AppBootstrap::run() {
    if (m_started) co_return;
    m_started = true;
    try {
        co_await runOnce();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("The start-up bootstrap stopped: %1").arg(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> AppBootstrap::runOnce() {
    if (!AuthSession::instance().isLoggedIn()) co_return;
    if (OnboardingGate::hasExistingBusinessData()) OnboardingGate::markComplete();
    co_await verifySession();
    if (!AuthSession::instance().isLoggedIn() || !OnboardingGate::isInitialSetupComplete()) co_return;
    if (SyncService::needsServerRestore()) {
        // Not waited for: the screens that follow show the restored data as it arrives.
        SyncService::SyncOptions restore{.force = true, .preferServer = true};
        m_deps.sync.syncNow(std::move(restore));
    } else {
        m_deps.sync.scheduleSync();
    }
}

QCoro::Task<> AppBootstrap::verifySession() const {
    const std::optional<QString> token = AuthSession::instance().token();
    if (!token || token->isEmpty()) co_return;

    std::optional<std::optional<AuthUser>> answer;
    std::optional<QString> reason;
    try {
        QCoro::Task<std::optional<AuthUser>> check = m_deps.api.checkStatus(*token);
        answer = co_await withinDeadline(m_deps.timers, int(kStatusLimit.count()), std::move(check));
    } catch (const AuthApiException& refusal) {
        reason = signOutReason(refusal);
    } catch (const std::exception&) {
        // The check could not tell; the session stays.
    }
    // A sign-out or another sign-in while the check ran: its answer is about a session that is gone.
    if (AuthSession::instance().token() != token) co_return;

    if (reason) {
        AuthSession::instance().forceLogout(*reason);
    } else if (answer && *answer) {
        const AuthUser& user = **answer;
        AuthSession::instance().save(*token, user);
        if (user.isStaff) PermissionService::instance().applyServerRole(staffRoleOfStaffLogin(user.staffRole));
    }
}

}  // namespace morvane
