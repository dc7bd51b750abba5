// The manager PIN that sensitive actions wait on, and its on/off switch, in the box "settings".
#pragma once

#include <QString>

#include <cstdint>
#include <expected>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;

enum class PinCheck { approved, wrong, lockedOut };

// The PIN is kept only as a digest. A four-digit PIN falls to trying all 10,000 against any fast
// hash, so the digest is PBKDF2-HMAC-SHA256 under a random salt of its own; a SHA-256 digest of
// an earlier version is still accepted and replaced at its first right entry. Wrong PINs are
// limited: after kMaxFailures in a row the check refuses for kFirstLockoutMs, doubling with each
// further wrong one; the count lives in the box, so a restart does not reset it, and a right PIN
// does. Nothing here logs a PIN.
//
// Box write errors (stowbox::StowboxError) reach the caller.
class RestaurantSecurity final {
public:
    static constexpr const char* kHashKey = "restaurant_manager_pin_hash_v1";
    static constexpr const char* kEnabledKey = "restaurant_manager_pin_enabled_v1";
    static constexpr const char* kPlainKey = "restaurant_manager_pin_v1";
    static constexpr const char* kLockoutKey = "restaurant_manager_pin_lockout_v1";
    // The PIN the first versions came with: never accepted as a new PIN, never carried over.
    static constexpr const char* kFormerDefaultPin = "8163";
    static constexpr int kMaxFailures = 5;
    static constexpr std::int64_t kFirstLockoutMs = 30'000;
    static constexpr int kRounds = 100'000;

    // `settings` is the box "settings"; `clock` outlives the store. Tests may pass fewer rounds.
    RestaurantSecurity(stowbox::Box<stowbox::Value> settings, const Clock& clock, int rounds = kRounds);

    // Trimmed; fewer than 4 characters is refused with "PIN must be at least 4 digits".
    std::expected<void, QString> setPin(const QString& pin);
    bool hasPin() const;
    bool isPinEnabled() const;  // on unless stored as off
    void setPinEnabled(bool on);
    // A PIN kept in plain text by an earlier version becomes a digest (unless it is the former
    // default); the plain one goes in every case. Only while no digest is stored.
    void migratePinIfNeeded();
    // Approved at once while the approval is off; wrong when no PIN is set.
    PinCheck verify(const QString& pin);
    // How long the check still refuses, 0 when it does not.
    std::int64_t lockedForMs() const;

    // The digest form of earlier versions, for a PIN trimmed already.
    static QString sha256Form(const QString& pin);

private:
    bool matches(const QString& pin, const QString& stored) const;

    stowbox::Box<stowbox::Value> m_settings;
    const Clock& m_clock;
    int m_rounds;
};

}  // namespace morvane
