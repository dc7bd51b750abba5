// A synced record's change stamp: when it changed and who made the change.
#pragma once

#include <algorithm>
#include <cstdint>

namespace morvane {

// Who made a change: this device, or another one whose change the server sent.
enum class ChangeOrigin { here, server };

// A record's stamp as stored, with who made the change it stands for.
struct ChangeStamp {
    std::int64_t atMs = 0;
    ChangeOrigin origin = ChangeOrigin::here;

    friend bool operator==(const ChangeStamp&, const ChangeStamp&) = default;
};

// How far ahead of the receiver's clock another device's stamp may be and still count as it stands:
// the clocks of a shop's counters drift by seconds, and one set by hand is a few minutes off.
inline constexpr std::int64_t kPeerClockAheadMs = 5 * 60 * 1000;

// Another device's stamp as the receiver orders it. One further ahead than the allowance (a clock
// set to the wrong year) counts as the receiver's now plus the allowance: taken as it stands it
// would outrank every later change of that record for years.
inline std::int64_t trustedPeerStamp(std::int64_t stamp, std::int64_t receiverNowMs) {
    return std::min(stamp, receiverNowMs + kPeerClockAheadMs);
}

// The same for a copy that comes again at every exchange (a table's session in each floor pull and
// push): one further ahead than the allowance counts as the oldest of all. Held at the receiver's
// now plus the allowance, it would be held there again at each arrival and outrank every later change.
inline std::int64_t peerStampOrOldest(std::int64_t stamp, std::int64_t receiverNowMs) {
    return trustedPeerStamp(stamp, receiverNowMs) == stamp ? stamp : 0;
}

}  // namespace morvane
