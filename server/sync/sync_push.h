// A push of one counter's changes, written in one transaction: every record newer than the
// server's copy, each at its next version and its next place in the shop's changes; every older
// one answered with the server's copy as a conflict; every bill with its number of the shop's
// series, taken in the same transaction.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/storage/sql_connection.h"

namespace morvane::server {

// The statement that takes the lock of the shop's changes for the rest of the caller's write
// transaction, its one row the shop's last change number. Pushes of one shop take turns on it, so
// its changes are numbered in the order they commit and a pull's cursor never passes one that is
// still to come.
SqlStatement lockShopChangesQuery(SqlDialect dialect, std::int64_t shopId);

// What a push of `body` reads before it writes: the stored copies of the records it sends (its
// movements aside, a new one of which is written without a look) and the numbers its bills hold.
// The caller sends them after the lock, in the same round trip.
std::vector<SqlStatement> pushReadsAhead(SqlDialect dialect, std::int64_t shopId, const nlohmann::ordered_json& body);

// The reply without "ok": "bill_renames", "entity_versions", "conflicts". The caller holds a
// write transaction and the lock, which gave it `lastChange`, and read `readAhead`, the rows of
// `pushReadsAhead`'s statements, after it; whatever this throws leaves nothing of the push behind.
nlohmann::ordered_json writePush(SqlConnection& sql, std::int64_t shopId, std::int64_t sessionId, std::int64_t lastChange,
                                 const nlohmann::ordered_json& body, std::int64_t nowMs, const std::vector<SqlRows>& readAhead);

}  // namespace morvane::server
