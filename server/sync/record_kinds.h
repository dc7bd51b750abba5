// The kinds of record the counters sync: the list each travels in, the name its versions and
// conflicts go by, the type of its change events, and whether an older base version than the
// server's is a conflict (else an older stamp is).
#pragma once

#include <span>
#include <string>

#include <nlohmann/json.hpp>

namespace morvane::server {

using Json = nlohmann::ordered_json;

struct RecordKind {
    const char* listKey;
    const char* entity;
    const char* eventType;
    bool versioned;
};

// Movements first: a product pushed with them counts them in its figure.
std::span<const RecordKind> recordKinds();
const RecordKind* kindOfEntity(const std::string& entity);

// Reading what counters send: a missing or odd value reads as empty or 0, never throws.
std::string jsonText(const Json& map, const char* key);
std::int64_t jsonInteger(const Json& map, const char* key);
double jsonNumber(const Json& map, const char* key);
// "updated_at_ms", else "updatedAtMs".
std::int64_t stampOf(const Json& record);
bool marksDeletion(const Json& record);

// How far ahead of the server's clock a counter's stamp may be and still count as it stands: one
// further ahead (a clock set to the wrong year) would outrank every later change for years.
inline constexpr std::int64_t kCounterClockAheadMs = 5 * 60 * 1000;
inline std::int64_t trustedStamp(std::int64_t stamp, std::int64_t nowMs) {
    return std::min(stamp, nowMs + kCounterClockAheadMs);
}
// The same for a copy a counter sends again at every push (a table's session): one further ahead
// counts as the oldest of all, where held at now plus the allowance it would outrank every later change.
inline std::int64_t stampOrOldest(std::int64_t stamp, std::int64_t nowMs) {
    return trustedStamp(stamp, nowMs) == stamp ? stamp : 0;
}

}  // namespace morvane::server
