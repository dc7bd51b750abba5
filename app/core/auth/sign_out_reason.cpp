/*
 * Turns a refusal's code and status into the sign-out text, or none.
 */
#include "core/auth/sign_out_reason.h"

#include "core/auth/auth_api_exception.h"

namespace morvane {

std::optional<QString> signOutReason(const AuthApiException& refusal) {
    // Judged before the status, so a 403 with this code reads as deactivated.
    const bool inactive = refusal.code() == QStringLiteral("INACTIVE");
    if (inactive)
        return QStringLiteral("Your account was deactivated by admin.");
    if (refusal.code() == QStringLiteral("UNAUTHORIZED") || refusal.status() == 401 || refusal.status() == 403)
        return QStringLiteral("Session ended. Please sign in again.");
    return std::nullopt;
}

}  // namespace morvane
