// The wrong PINs in a row and the time until which a PIN check refuses, kept under one key of the
// box "settings" as {"failures", "locked_until_ms"}, so a restart does not reset them.
#pragma once

#include <cstdint>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

struct PinLockout {
    int failures = 0;                // wrong PINs in a row
    std::int64_t lockedUntilMs = 0;  // epoch milliseconds; 0: not locked

    bool operator==(const PinLockout&) const = default;
};

// Nothing stored, or anything unreadable, is no lockout.
PinLockout readPinLockout(const stowbox::Box<stowbox::Value>& settings, const char* key);
// No lockout deletes the key. Box write errors (stowbox::StowboxError) reach the caller.
void writePinLockout(stowbox::Box<stowbox::Value>& settings, const char* key, const PinLockout& lockout);

}  // namespace morvane
