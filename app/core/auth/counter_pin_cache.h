// The counter PINs that worked on this device, so a counter keeps switching while the server
// cannot be reached.
#pragma once

#include <QString>

#include <cstdint>
#include <expected>
#include <optional>

#include "core/auth/auth_user.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;

enum class OfflinePinRefusal {
    unknownPin,  // no remembered PIN matches
    lockedOut,   // too many wrong PINs lately; no PIN is tried
};

// "counter_pin_cache_v1" in the box "settings": JSON text of a list of objects, one per PIN that
// the server accepted, each "salt", "digest" and then the server's form of the PIN's user.
//
// A PIN has four digits, so any fast hash of it falls to trying all 10,000. Each entry is
// therefore PBKDF2-HMAC-SHA256 of the PIN under its own random salt, slow enough that trying them
// all takes hours, and offline tries are limited: after kMaxOfflineFailures wrong PINs, offline
// switching is refused for kLockoutMs. The count lives in "counter_pin_lockout_v1", so a restart
// does not reset it. Nothing here logs a PIN.
//
// Box write errors (stowbox::StowboxError) reach the caller; so does a random source that fails
// (std::runtime_error), since an entry without a random salt is not to be stored.
class CounterPinCache final {
public:
    static constexpr int kRounds = 100'000;
    static constexpr int kMaxOfflineFailures = 5;
    static constexpr std::int64_t kLockoutMs = 5 * 60 * 1000;

    // `settings` is the box "settings"; `clock` outlives the cache.
    CounterPinCache(stowbox::Box<stowbox::Value> settings, const Clock& clock);

    // Remembers the user for the PIN in place of any entry of the same PIN or the same person, so
    // a PIN the person no longer has stops working offline. The server has just accepted a PIN,
    // so the count of wrong offline PINs starts again.
    void remember(const QString& pin, const AuthUser& user);

    // The user of the PIN, for a counter that cannot reach the server. A wrong PIN counts towards
    // the lockout; a right one starts the count again.
    std::expected<AuthUser, OfflinePinRefusal> matchOffline(const QString& pin);

    // The user remembered for the PIN, or none; counts nothing. Entries that are no objects, or
    // whose salt, digest or user cannot be read, match no PIN.
    std::optional<AuthUser> match(const QString& pin) const;

    bool lockedOut() const;

private:
    stowbox::Box<stowbox::Value> m_settings;
    const Clock& m_clock;
};

}  // namespace morvane
