#include "server/accounts/known_sessions.h"

#include "server/accounts/secrets.h"

namespace morvane::server {

namespace {

// A chain's processes each see a few hundred counters; sessions signed out or idle are never
// found again, so past this many the process starts over rather than keep every token it met.
constexpr std::size_t kMostKnown = 10'000;

}  // namespace

std::optional<SignedIn> KnownSessions::find(const std::string& token) const {
    if (token.empty()) return std::nullopt;
    const std::string hash = sha256Hex(token);
    std::lock_guard lock(m_mutex);
    const auto found = m_sessions.find(hash);
    if (found == m_sessions.end()) return std::nullopt;
    return found->second;
}

void KnownSessions::remember(const std::string& token, const SignedIn& in) {
    const std::string hash = sha256Hex(token);
    std::lock_guard lock(m_mutex);
    if (m_sessions.size() >= kMostKnown) m_sessions.clear();
    m_sessions.insert_or_assign(hash, in);
}

void KnownSessions::forget(const std::string& token) {
    const std::string hash = sha256Hex(token);
    std::lock_guard lock(m_mutex);
    m_sessions.erase(hash);
}

std::vector<SqlRows> execForKnownSession(SqlConnection& sql, KnownSessions& sessions, const std::string& token, std::int64_t nowMs,
                                         const SignedIn& known, std::vector<SqlStatement> statements) {
    statements.insert(statements.begin(), signedInQuery(token, nowMs));
    std::vector<SqlRows> rows = sql.execAll(statements);
    confirmKnownSession(sessions, token, known, rows.front());
    rows.erase(rows.begin());
    return rows;
}

void confirmKnownSession(KnownSessions& sessions, const std::string& token, const SignedIn& known, const SqlRows& checked) {
    const std::optional<SignedIn> in = signedInIn(checked);
    if (in && in->sessionId == known.sessionId && in->userId == known.userId && in->shopId == known.shopId) return;
    sessions.forget(token);
    throw SessionMoved{};
}

}  // namespace morvane::server
