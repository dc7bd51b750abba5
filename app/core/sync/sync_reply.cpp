/*
 * Turns the HTTP status and body of a sync call into either its JSON reply or a failed result with
 * the text to show. The body is parsed first and acceptedReply decides on it; a refusal then goes
 * through the checks in order, and the first that matches returns, so the sign-outs come before
 * the server's own error text.
 */
#include "core/sync/sync_reply.h"

#include <QDebug>

#include "core/auth/auth_session.h"
#include "core/utils/json_text.h"

namespace morvane {

namespace {

// The reason follows "failed" directly, so it brings its own separator: " (502)" gives "Push
// failed (502)".
SyncResult failed(const char* what, const QString& why) {
    return {.ok = false, .message = QStringLiteral("%1 failed%2").arg(QLatin1String(what), why)};
}

}  // namespace

std::expected<SyncJson, SyncResult> acceptedSyncReply(int status, const QByteArray& body, const char* what) {
    std::expected<SyncJson, QString> read = readReplyObject(body);
    if (!read && status == 200) {
        qWarning().noquote() << QStringLiteral("[sync] %1: the server's answer %2").arg(QLatin1String(what), read.error());
        return std::unexpected(failed(what, QStringLiteral(": the server's answer could not be read")));
    }
    // A body that cannot be read ends the call only at status 200. At any other status it becomes
    // an empty object, so the status still decides.
    SyncJson reply = std::move(read).value_or(SyncJson::object());
    if (acceptedReply(status, reply)) return reply;

    // A 403 with another code does not sign out and falls through to the error text below.
    if (status == 403 && pulledAnyText(reply, "code") == QLatin1String("INACTIVE")) {
        AuthSession::instance().forceLogout(QStringLiteral("Your account was deactivated by admin."));
        return std::unexpected(SyncResult{.ok = false, .message = QStringLiteral("Account deactivated")});
    }
    if (status == 401) {
        AuthSession::instance().forceLogout(QStringLiteral("Session ended. Please sign in again."));
        return std::unexpected(SyncResult{.ok = false, .message = QStringLiteral("Unauthorized")});
    }
    if (const QString error = pulledAnyText(reply, "error"); !error.isEmpty())
        return std::unexpected(SyncResult{.ok = false, .message = error});
    // The session token goes to the configured server alone, so a redirect is never followed: the
    // address in the settings is the one to check.
    if (status >= 300 && status < 400)
        return std::unexpected(failed(what, QStringLiteral(": the server redirected it to another address (%1)").arg(status)));
    if (status == 200) return std::unexpected(failed(what, QStringLiteral(": the server did not accept it (200)")));
    return std::unexpected(failed(what, QStringLiteral(" (%1)").arg(status)));
}

bool acceptedReply(int status, const SyncJson& reply) {
    const auto ok = reply.find("ok");
    return status == 200 && ok != reply.end() && *ok == SyncJson(true);
}

}  // namespace morvane
