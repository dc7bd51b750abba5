// A push of one counter's changes, written in one transaction: every record newer than the
// server's copy, each at its next version and its next place in the shop's changes; every older
// one answered with the server's copy as a conflict; every bill with its number of the shop's
// series, taken in the same transaction.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/storage/sql_connection.h"

namespace morvane::server {

// The statement that takes the lock of the shop's changes for the rest of the caller's write
// transaction, its one row the shop's last change number. Pushes of one shop take turns on it, so
// its changes are numbered in the order they commit and a pull's cursor never passes one that is
// still to come.
SqlStatement lockShopChangesQuery(SqlDialect dialect, std::int64_t shopId);

// The push of `body` (which outlives it) by session `sessionId` of shop `shopId`, at `nowMs`.
class SyncPush final {
public:
    SyncPush(SqlDialect dialect, std::int64_t shopId, std::int64_t sessionId, const nlohmann::ordered_json& body,
             std::int64_t nowMs);
    ~SyncPush();
    SyncPush(const SyncPush&) = delete;
    SyncPush& operator=(const SyncPush&) = delete;

    // What the push sends right after the lock, in the same round trip: the head of its movements
    // written as new with their sales, then the stored copies of the other records it sends, the
    // numbers its bills hold and the claims of the numbers its new bills came with. They write: a
    // caller that does not go on to `write` rolls its transaction back.
    std::vector<SqlStatement> statementsAhead() const;

    // Writes the rest and returns the reply without "ok": "bill_renames", "entity_versions",
    // "conflicts". The caller holds a write transaction and the lock, which gave it `lastChange`,
    // and ran `statementsAhead` after it, which answered `ahead`; whatever this throws leaves
    // nothing of the push behind.
    nlohmann::ordered_json write(SqlConnection& sql, std::int64_t lastChange, std::vector<SqlRows> ahead);

private:
    class Writer;
    std::unique_ptr<Writer> m_writer;
};

}  // namespace morvane::server
