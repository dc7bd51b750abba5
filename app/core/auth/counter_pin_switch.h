// The counter PIN switch: the person at the counter becomes the signed-in user by the 4-digit PIN
// the owner gave them, without signing the device out.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/auth/auth_api.h"

namespace morvane {

class Clock;
struct AuthUser;

// None when the switch succeeded, else the text to show. The server judges the PIN; a PIN it
// accepted is remembered (CounterPinCache) and switches from there only while the server cannot
// be reached or fails with a 5xx status. Any answer of 4xx (401, 403, 422, 429, …) is final, so a
// PIN the server refuses, or a counter it rate-limits, never falls through to the cache.
//
// `clock` outlives the call. Box and secure-store failures of the session save reach the caller.
QCoro::Task<std::optional<QString>> switchCounterPin(QString pin, AuthApi api, const Clock& clock);

// With a session: the user becomes the session's user under the same token, and the role the
// server gave a staff login (the fewest rights for an empty or unknown one), or owner, becomes
// the device's role. Without a session nothing happens.
void applyCounterUser(const AuthUser& user);

}  // namespace morvane
