// The sessions this process signed calls in by lately, by the hash of their token: a call of one
// sends the check of its session with its first statements, built for the shop and session it
// had, in one round trip to the database, where the check took a trip of its own before them.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/accounts/sessions.h"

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

// Whether `checked`, the session the call's own transaction found, is the one `known` said.
bool sameSession(const std::optional<SignedIn>& checked, const SignedIn& known);

}  // namespace morvane::server
