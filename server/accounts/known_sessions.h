// The sessions this process signed calls in by lately, by the hash of their token: a call of one
// sends the check of its session with its first statements, built for the shop and session it
// had, in one round trip to the database, where the check took a trip of its own before them.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/accounts/sessions.h"
#include "server/storage/sql_connection.h"

namespace morvane::server {

class KnownSessions final {
public:
    KnownSessions() = default;
    KnownSessions(const KnownSessions&) = delete;
    KnownSessions& operator=(const KnownSessions&) = delete;

    // What `token`'s session was when last checked; only a check in the caller's own transaction
    // tells whether it still is.
    std::optional<SignedIn> find(const std::string& token) const;
    void remember(const std::string& token, const SignedIn& in);
    void forget(const std::string& token);

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, SignedIn> m_sessions;  // guarded by m_mutex: token hash → session
};

// The session a call's statements were built for is no longer `token`'s (signed out, removed,
// deactivated, idle too long): thrown, once it is forgotten, so the caller's transaction rolls
// back whatever they wrote and the call runs again, its session checked on its own.
struct SessionMoved {};

// Throws SessionMoved where `checked`, the rows of `signedInQuery` for `token` run in the caller's
// transaction, name a session other than `known`.
void confirmKnownSession(KnownSessions& sessions, const std::string& token, const SignedIn& known, const SqlRows& checked);

// `attempt(true)`, a call built for the session this process knew, or where that session moved
// since (SessionMoved, the known session forgotten), `attempt(false)`: the call again with its
// session checked on its own, and refused as a session that ended is.
template <class Attempt>
ApiReply withKnownSession(Attempt attempt) {
    try {
        return attempt(true);
    } catch (const SessionMoved&) {
        return attempt(false);
    }
}

// Runs the check of `token`'s session and then `statements`, built for `known`, in one round trip
// of the caller's transaction, and answers the statements' rows; throws SessionMoved where the
// session the check finds is not `known`.
std::vector<SqlRows> execForKnownSession(SqlConnection& sql, KnownSessions& sessions, const std::string& token, std::int64_t nowMs,
                                         const SignedIn& known, std::vector<SqlStatement> statements);

}  // namespace morvane::server
