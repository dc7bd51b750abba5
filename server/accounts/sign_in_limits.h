// How many sign-in tries one subject (a mobile number, a username, a client address, a device)
// may make before it is refused for a while. The tries are counted in the database, so a restart
// forgets none and every server process sharing one PostgreSQL counts the same tries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "server/http/api_call.h"

namespace morvane::server {

class SqlConnection;

struct TryLimit {
    const char* scope;      // the kind of try and of subject, as the database keeps it
    int tries;              // allowed within the window; the one that reaches it locks the subject
    std::int64_t windowMs;  // counting starts again once this has passed since the first try
    std::int64_t lockMs;    // how long the subject is refused after its last allowed try
};

inline constexpr std::int64_t kMinuteMs = 60'000;

// Codes sent, per number and per client address: each is a text the shop pays for and a chance
// of guessing.
inline constexpr TryLimit kOtpSendsPerNumber{"otp_send_number", 5, 60 * kMinuteMs, 60 * kMinuteMs};
inline constexpr TryLimit kOtpSendsPerAddress{"otp_send_address", 20, 60 * kMinuteMs, 60 * kMinuteMs};
// Codes tried: five an hour against a number leave one chance in 200,000 an hour of a guess.
inline constexpr TryLimit kOtpTriesPerNumber{"otp_number", 5, 60 * kMinuteMs, 60 * kMinuteMs};
inline constexpr TryLimit kOtpTriesPerAddress{"otp_address", 20, 60 * kMinuteMs, 60 * kMinuteMs};
inline constexpr TryLimit kPasswordTriesPerUser{"password_user", 5, 15 * kMinuteMs, 15 * kMinuteMs};
inline constexpr TryLimit kPasswordTriesPerAddress{"password_address", 20, 60 * kMinuteMs, 60 * kMinuteMs};
// Counter PINs, per signed-in device and per shop: a PIN has only 10,000 values.
inline constexpr TryLimit kPinTriesPerDevice{"pin_device", 5, 15 * kMinuteMs, 15 * kMinuteMs};
inline constexpr TryLimit kPinTriesPerShop{"pin_shop", 30, 60 * kMinuteMs, 60 * kMinuteMs};

struct TryKey {
    const TryLimit* limit;
    std::string subject;
};

// The subject of a client address's limits: the address itself for IPv4, its /64 network for
// IPv6, where one machine holds a whole network of addresses.
std::string addressSubject(const std::string& clientAddress);

// Counts one try against every key, before the try is checked, so a storm of tries at once
// cannot slip past the limit; counts none when a key is locked, and then returns the moment
// when every key is free again.
std::optional<std::int64_t> takeTry(SqlConnection& sql, std::span<const TryKey> keys, std::int64_t nowMs);
// When the latest lock of `keys` ends; none when none is locked.
std::optional<std::int64_t> lockedUntil(SqlConnection& sql, std::span<const TryKey> keys, std::int64_t nowMs);
// A try that succeeded counts against no key, and `own`, the subject the try proved it is, starts
// afresh.
void forgiveTry(SqlConnection& sql, std::span<const TryKey> keys, const TryKey& own);

// The refusal of a locked subject: 429, "RATE_LIMITED", `what` followed by when to try again.
ApiReply tooManyTries(const std::string& what, std::int64_t freeAtMs, std::int64_t nowMs);
// The refusal of a wrong secret: `what`, and when the try locked a key, when to try again.
ApiReply wrongTry(SqlConnection& sql, std::span<const TryKey> keys, std::int64_t nowMs, int status, const std::string& what,
                  const char* code);
// The refusal of a try that found every hashing slot taken (HashGate): 503, to try again in a
// few seconds; it was not counted, as it was not checked.
ApiReply hashingBusy();
// "Try again in 15 minutes.", "Try again in 40 seconds."
std::string tryAgainIn(std::int64_t waitMs);

}  // namespace morvane::server
