#include "core/sync/sync_reply.h"

#include "core/auth/auth_session.h"
#include "core/utils/json_text.h"

namespace morvane {

SyncResult refusedSync(int status, const SyncJson& reply, const char* what) {
    if (status == 403 && pulledAnyText(reply, "code") == QLatin1String("INACTIVE")) {
        AuthSession::instance().forceLogout(QStringLiteral("Your account was deactivated by admin."));
        return {.ok = false, .message = QStringLiteral("Account deactivated")};
    }
    if (status == 401) {
        AuthSession::instance().forceLogout(QStringLiteral("Session ended. Please sign in again."));
        return {.ok = false, .message = QStringLiteral("Unauthorized")};
    }
    const QString error = pulledAnyText(reply, "error");
    return {.ok = false,
            .message = error.isEmpty() ? QStringLiteral("%1 failed (%2)").arg(QLatin1String(what)).arg(status) : error};
}

bool acceptedReply(int status, const SyncJson& reply) {
    const auto ok = reply.find("ok");
    return status == 200 && ok != reply.end() && *ok == SyncJson(true);
}

}  // namespace morvane
