// A pull of the shop's changes: after a cursor, the records changed since, each once as it
// stands, read by the index of the shop's changes; without one, the whole shop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/storage/sql_connection.h"

namespace morvane::server {

struct PullQuery {
    std::int64_t sinceMs = 0;
    std::int64_t cursor = 0;
    bool fast = false;  // a new counter's first pull: the newest bills and movements, the rest paged
    // The pulling counter's session: the changes after a cursor or a time leave out those it made
    // itself that the server kept as it sent them. A whole shop carries everything.
    std::int64_t sessionId = 0;
};

// Where the older bills and movements of a fast first pull continue: before these (time, id).
struct HistoryCursor {
    std::int64_t billsBeforeMs = 0;
    std::string billsBeforeId;
    std::int64_t movesBeforeMs = 0;
    std::string movesBeforeId;
};

// A fast first pull, and each page of history after it, carries this many bills and movements.
inline constexpr std::int64_t kRecordsPerPage = 200;

// Pulls answer at most this many changes; the counter asks again from the cursor it was given.
inline constexpr std::int64_t kChangesPerPull = 1'000;

// The reply without "ok", "peer_devices" and "server_time_ms"; with the shop's admin label
// templates, which every pull carries whole, as the counters merge them by their stamps.
// `alongside` are the caller's own reads of the same snapshot, sent with the pull's own in one
// round trip; their rows come back in `alongsideRows`, in their order.
nlohmann::ordered_json readPull(SqlConnection& sql, std::int64_t shopId, const PullQuery& query,
                                const std::vector<SqlStatement>& alongside, std::vector<SqlRows>& alongsideRows);

// The page of bills and movements older than the cursor, newest first, and "history" where the
// next page continues, when there is one; a mark of 0 asks for none of that kind.
nlohmann::ordered_json readHistory(SqlConnection& sql, std::int64_t shopId, const HistoryCursor& cursor);

}  // namespace morvane::server
