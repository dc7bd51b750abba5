// Sessions of the server's accounts: one per signed-in device, known by the hash of its token, so
// the database holds nothing a caller could sign in with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/http/api_call.h"
#include "server/storage/sql_connection.h"

namespace morvane::server {

struct SignedIn {
    std::int64_t sessionId = 0;  // the device row the program lists
    std::int64_t userId = 0;
    std::int64_t shopId = 0;
    std::int64_t lastSeenMs = 0;  // the session's last pull or status check
};

// A session that neither pulled nor checked its status for this long has ended: a token copied
// off a counter that is no longer used signs nothing in for ever.
inline constexpr std::int64_t kSessionIdleMs = 30LL * 24 * 60 * 60 * 1000;

// The session of `token` when its user is active and it has not been idle too long; none otherwise.
std::optional<SignedIn> signedIn(SqlConnection& sql, const std::string& token, std::int64_t nowMs);
// The statement `signedIn` runs, for a caller that sends it with others, and the session its rows
// name. A token that is empty names none.
SqlStatement signedInQuery(const std::string& token, std::int64_t nowMs);
std::optional<SignedIn> signedInIn(const SqlRows& rows);
// A new session of the user on the device that a sign-in's `body` names; returns its token.
std::string openSession(SqlConnection& sql, std::int64_t userId, std::int64_t shopId, const Json& body, std::int64_t nowMs);
// The user as sign-in and status replies carry it.
Json userJson(SqlConnection& sql, std::int64_t userId);
// The shop as sign-in replies carry it: an empty name leads the program into its first set-up.
Json shopJson(SqlConnection& sql, std::int64_t shopId);
// The business profile the counters synced, else the type of the sign-up; none before either.
std::optional<Json> businessProfileJson(SqlConnection& sql, std::int64_t shopId);

ApiReply sessionEnded();
// The refusal of a call that `signedIn` did not take: "INACTIVE" (403) for a session of a login
// the shop deactivated, so the counter signs out saying why; `sessionEnded` otherwise.
ApiReply notSignedIn(SqlConnection& sql, const std::string& token);

}  // namespace morvane::server
