// A push of one counter's changes, written in one transaction: every record newer than the
// server's copy, each at its next version and its next place in the shop's changes; every older
// one answered with the server's copy as a conflict; every bill with its number of the shop's
// series, taken in the same transaction.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace morvane::server {

class SqlConnection;

// The reply without "ok": "bill_renames", "entity_versions", "conflicts". The caller holds a
// write transaction; whatever this throws leaves nothing of the push behind.
nlohmann::ordered_json writePush(SqlConnection& sql, std::int64_t shopId, std::int64_t sessionId,
                                 const nlohmann::ordered_json& body, std::int64_t nowMs);

}  // namespace morvane::server
