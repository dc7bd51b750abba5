/*
 * Counts sign-in tries in database rows, one for each scope and subject, and words the refusals
 * that follow from them. A caller first passes its keys to takeTry, and checks the secret only if
 * that returns nothing. It then calls forgiveTry after a success or wrongTry after a failure, with
 * the same keys. Counting comes before checking, so a success has to be taken back, and the try
 * that reaches a limit is still checked.
 */
#include "server/accounts/sign_in_limits.h"

#include <arpa/inet.h>

#include <algorithm>
#include <vector>

#include "server/storage/sql_connection.h"

namespace morvane::server {

namespace {

// Tries whose window ended this long ago are gone: no limit counts over more than an hour.
constexpr std::int64_t kKeptMs = 24 * 60 * kMinuteMs;

// One row as read. A lockedUntilMs of 0, or any moment already past, means the subject is not
// locked.
struct Counted {
    std::int64_t tries;
    std::int64_t windowStartMs;
    std::int64_t lockedUntilMs;
};

// The key's row, made when missing and, on PostgreSQL, locked until the transaction ends, so two
// processes counting one subject take turns.
Counted countedFor(SqlConnection& sql, const TryKey& key, std::int64_t nowMs) {
    // The insert comes first because FOR UPDATE can lock only a row that exists. It also makes
    // sure the select below finds one, so at(0) holds.
    sql.exec("INSERT INTO sign_in_tries (scope, subject, tries, window_start_ms, locked_until_ms) VALUES (?, ?, 0, ?, 0) "
             "ON CONFLICT (scope, subject) DO NOTHING",
             {std::string(key.limit->scope), key.subject, nowMs});
    const std::string select = std::string("SELECT tries, window_start_ms, locked_until_ms FROM sign_in_tries ") +
                               "WHERE scope = ? AND subject = ?" + (sql.dialect() == SqlDialect::postgres ? " FOR UPDATE" : "");
    const SqlRows rows = sql.exec(select, {std::string(key.limit->scope), key.subject});
    return {rows.at(0).integer(0), rows.at(0).integer(1), rows.at(0).integer(2)};
}

}  // namespace

std::string addressSubject(const std::string& clientAddress) {
    in6_addr v6{};
    // IPv4 and text that is no address at all fail to parse as IPv6 and are counted just as they
    // came.
    if (inet_pton(AF_INET6, clientAddress.c_str(), &v6) != 1) return clientAddress;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        char v4[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, v6.s6_addr + 12, v4, sizeof v4)) return v4;
    }
    // Clears the last 8 of the 16 bytes, the part a machine picks for itself within its network.
    std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
    char network[INET6_ADDRSTRLEN];
    if (!inet_ntop(AF_INET6, &v6, network, sizeof network)) return clientAddress;
    return std::string(network) + "/64";
}

// Must run inside a transaction, or the row locks taken by countedFor would not last until the
// updates. Rows are locked in the order of `keys`, so callers that share subjects should list them
// in one order.
std::optional<std::int64_t> takeTry(SqlConnection& sql, std::span<const TryKey> keys, std::int64_t nowMs) {
    // Both conditions are needed: a row whose lock still runs must stay, however old its window
    // is.
    sql.exec("DELETE FROM sign_in_tries WHERE window_start_ms < ? AND locked_until_ms < ?", {nowMs - kKeptMs, nowMs});
    std::vector<Counted> counted;
    std::int64_t freeAt = 0;
    for (const TryKey& key : keys) {
        counted.push_back(countedFor(sql, key, nowMs));
        if (counted.back().lockedUntilMs > nowMs) freeAt = std::max(freeAt, counted.back().lockedUntilMs);
    }
    // Returns before any update, so tries made during a lock neither count nor lengthen it.
    if (freeAt > 0) return freeAt;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const TryLimit& limit = *keys[i].limit;
        Counted next = counted[i];
        // A lock at least as long as the window, as every limit in the header has, ends after the
        // window does, so the next try starts from 0. With a shorter lock the old count would
        // remain and each further try would lock again.
        if (next.windowStartMs + limit.windowMs <= nowMs) next = {0, nowMs, 0};
        next.tries += 1;
        // With a limit of 5, the fifth try stores the lock but still returns nothing and is
        // checked; the sixth is refused.
        next.lockedUntilMs = next.tries >= limit.tries ? nowMs + limit.lockMs : 0;
        sql.exec("UPDATE sign_in_tries SET tries = ?, window_start_ms = ?, locked_until_ms = ? WHERE scope = ? AND subject = ?",
                 {next.tries, next.windowStartMs, next.lockedUntilMs, std::string(limit.scope), keys[i].subject});
    }
    return std::nullopt;
}

std::optional<std::int64_t> lockedUntil(SqlConnection& sql, std::span<const TryKey> keys, std::int64_t nowMs) {
    std::int64_t until = 0;
    for (const TryKey& key : keys)
        for (const SqlRow& row : sql.exec("SELECT locked_until_ms FROM sign_in_tries WHERE scope = ? AND subject = ?",
                                          {std::string(key.limit->scope), key.subject}))
            until = std::max(until, row.integer(0));
    // A key with no row adds nothing, and a lock that ends exactly now no longer holds.
    if (until <= nowMs) return std::nullopt;
    return until;
}

void forgiveTry(SqlConnection& sql, std::span<const TryKey> keys, const TryKey& own) {
    for (const TryKey& key : keys) {
        const std::string scope = key.limit->scope;
        // `own` is matched by scope text and subject, not by the address of its limit. Its row is
        // deleted, while the other keys lose one try: a shop at 30 of 30 goes back to 29 and its
        // lock to 0.
        if (scope == own.limit->scope && key.subject == own.subject) {
            sql.exec("DELETE FROM sign_in_tries WHERE scope = ? AND subject = ?", {scope, key.subject});
            continue;
        }
        // The lock this try set, if it was the one that reached the limit, is lifted with it.
        sql.exec("UPDATE sign_in_tries SET tries = CASE WHEN tries > 0 THEN tries - 1 ELSE 0 END, "
                 "locked_until_ms = CASE WHEN tries - 1 < ? THEN 0 ELSE locked_until_ms END WHERE scope = ? AND subject = ?",
                 {std::int64_t{key.limit->tries}, scope, key.subject});
    }
}

std::string tryAgainIn(std::int64_t waitMs) {
    const std::int64_t seconds = std::max<std::int64_t>((waitMs + 999) / 1000, 1);
    if (seconds < 60) return "Try again in " + std::to_string(seconds) + (seconds == 1 ? " second." : " seconds.");
    // Rounded up twice, to seconds and then to minutes: 60,001 ms becomes 61 seconds and so 2
    // minutes, never a time that is too early.
    const std::int64_t minutes = (seconds + 59) / 60;
    return "Try again in " + std::to_string(minutes) + (minutes == 1 ? " minute." : " minutes.");
}

ApiReply tooManyTries(const std::string& what, std::int64_t freeAtMs, std::int64_t nowMs) {
    // A lock that has just ended gives a wait of 0, which is still told as one second.
    const std::int64_t waitMs = std::max<std::int64_t>(freeAtMs - nowMs, 0);
    ApiReply reply{429, Json{{"ok", false}, {"error", what + " " + tryAgainIn(waitMs)}, {"code", "RATE_LIMITED"}}, {}, {}};
    reply.retryAfterSeconds = std::max<std::int64_t>((waitMs + 999) / 1000, 1);
    reply.body["retry_after_seconds"] = reply.retryAfterSeconds;
    return reply;
}

ApiReply hashingBusy() {
    constexpr std::int64_t kWaitSeconds = 2;
    ApiReply reply{503,
                   Json{{"ok", false},
                        {"error", "The server is busy signing others in. " + tryAgainIn(kWaitSeconds * 1000)},
                        {"code", "BUSY"},
                        {"retry_after_seconds", kWaitSeconds}},
                   {},
                   {}};
    reply.retryAfterSeconds = kWaitSeconds;
    return reply;
}

ApiReply wrongTry(SqlConnection& sql, std::span<const TryKey> keys, std::int64_t nowMs, int status, const std::string& what,
                  const char* code) {
    // takeTry has already stored the lock of this try, so finding one here means no further try is
    // open.
    const std::optional<std::int64_t> locked = lockedUntil(sql, keys, nowMs);
    if (!locked) return {status, Json{{"ok", false}, {"error", what}, {"code", code}}, {}, {}};
    ApiReply reply = tooManyTries(what + ". That was the last try for now.", *locked, nowMs);
    // The caller's status and code replace 429 and RATE_LIMITED, so the counter still learns that
    // the secret was wrong; the retry time stays in the reply.
    reply.status = status;
    reply.body["code"] = code;
    return reply;
}

}  // namespace morvane::server
