// Switching the counter's user by PIN, online first and from the remembered PINs when the server
// cannot answer.
#include "core/auth/counter_pin_switch.h"

#include <QDebug>

#include <exception>

#include "core/auth/auth_api_exception.h"
#include "core/auth/auth_session.h"
#include "core/auth/counter_pin_cache.h"
#include "core/auth/permission_service.h"
#include "core/data/stowbox_database.h"
#include "core/network/http_transport_error.h"

namespace morvane {

namespace {

const QString kSignInFirst = QStringLiteral("Sign in on this counter first.");
const QString kOnlineFirst =
    QStringLiteral("Could not check the PIN. This counter must be online the first time.");
const QString kLockedOut =
    QStringLiteral("Too many wrong PINs. Try again in 5 minutes, or while this counter is online.");
const QString kCouldNotSwitch = QStringLiteral("Could not switch");

bool sessionIs(const QString& token) {
    return AuthSession::instance().token() == token;
}

}  // namespace

void applyCounterUser(const AuthUser& user) {
    AuthSession& session = AuthSession::instance();
    if (!session.isLoggedIn()) return;
    session.save(*session.token(), user);
    PermissionService::instance().applyServerRole(user.isStaff ? staffRoleOfStaffLogin(user.staffRole)
                                                               : StaffRole::owner);
}

QCoro::Task<std::optional<QString>> switchCounterPin(QString pin, AuthApi api, const Clock& clock) {
    if (!AuthSession::instance().isLoggedIn()) co_return kSignInFirst;
    const QString token = *AuthSession::instance().token();

    // None after the server could not answer: unreachable, out of time, or failing with 5xx.
    std::optional<AuthUser> confirmed;
    try {
        confirmed = co_await api.switchCounterPin(pin, token);
    } catch (const AuthApiException& refusal) {
        if (refusal.status().value_or(0) < 500) co_return refusal.error();
    } catch (const HttpTransportError&) {
    } catch (const std::exception&) {
        // The server answered, but with nothing a user can be read from.
        co_return kCouldNotSwitch;
    }
    // The session may have ended (a forced sign-out) while the server was asked.
    if (!sessionIs(token)) co_return kSignInFirst;

    CounterPinCache cache(StowboxDatabase::settingsBox(), clock);
    if (confirmed) {
        applyCounterUser(*confirmed);
        try {
            cache.remember(pin, *confirmed);
        } catch (const std::exception& error) {
            // The switch itself is done; only the offline use of this PIN is missing.
            qWarning().noquote() << QStringLiteral("Could not remember the counter PIN of user %1: %2")
                                        .arg(confirmed->id)
                                        .arg(QString::fromUtf8(error.what()));
        }
        co_return std::nullopt;
    }

    const std::expected<AuthUser, OfflinePinRefusal> cached = cache.matchOffline(pin);
    if (!cached) co_return cached.error() == OfflinePinRefusal::lockedOut ? kLockedOut : kOnlineFirst;
    applyCounterUser(*cached);
    co_return std::nullopt;
}

}  // namespace morvane
