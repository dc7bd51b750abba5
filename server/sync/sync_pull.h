// A pull of the shop's changes: after a cursor, the records changed since, each once as it
// stands, read by the index of the shop's changes; without one, the whole shop.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace morvane::server {

class SqlConnection;

struct PullQuery {
    std::int64_t sinceMs = 0;
    std::int64_t cursor = 0;
};

// Pulls answer at most this many changes; the counter asks again from the cursor it was given.
inline constexpr std::int64_t kChangesPerPull = 1'000;

// The reply without "ok", "peer_devices" and "server_time_ms".
nlohmann::ordered_json readPull(SqlConnection& sql, std::int64_t shopId, const PullQuery& query);

}  // namespace morvane::server
