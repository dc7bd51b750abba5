// Which refusals of the account's status end the session, and the reason the sign-in screen shows.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

class AuthApiException;

// "INACTIVE" ends it as deactivated; "UNAUTHORIZED", 401 and 403 as an ended session. None for
// any other refusal, which leaves the session alone.
std::optional<QString> signOutReason(const AuthApiException& refusal);

}  // namespace morvane
