// One record of a shop as the server keeps it, and as counters read it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/sql_connection.h"
#include "server/sync/record_kinds.h"

namespace morvane::server {

struct SyncedRecord {
    std::string entity;
    std::string id;
    std::int64_t version = 0;
    std::int64_t stampMs = 0;  // the counter's change stamp, trusted
    bool deleted = false;
    Json payload;
    std::int64_t seq = 0;  // its place in the shop's changes
};

// The stored copy, or none.
std::optional<SyncedRecord> storedRecord(SqlConnection& sql, std::int64_t shopId, const std::string& entity,
                                         const std::string& id);

// The statement that reads the stored copy and the copy its rows hold, for a caller that sends it
// with others.
SqlStatement storedRecordQuery(std::int64_t shopId, const std::string& entity, const std::string& id);
std::optional<SyncedRecord> storedRecordIn(const std::string& entity, const std::string& id, const SqlRows& rows);

// The statement that reads the stored copies of those of `ids` the shop holds, and those copies
// by id, for a caller that sends it with others.
SqlStatement storedRecordsQuery(SqlDialect dialect, std::int64_t shopId, const std::string& entity,
                                const std::vector<std::string>& ids);
std::map<std::string, SyncedRecord> storedRecordsIn(const std::string& entity, const SqlRows& rows);

// What the server keeps beside a product: its stock and the version of its photo.
struct ProductExtras {
    std::optional<double> stock;
    std::optional<std::int64_t> pictureVersion;
};
ProductExtras productExtras(SqlConnection& sql, std::int64_t shopId, const std::string& productId);

// The record as pulls and conflicts hand it out: a deletion as its tombstone, a product with the
// stock the server keeps and its photo's version.
// Taken by value: a record read for the reply alone is moved in, its payload not copied.
Json outgoingRecord(SyncedRecord record, const ProductExtras& extras = {});

// The members outgoingRecord adds to a payload at most: a payload read with room for them is not copied.
inline constexpr std::size_t kOutgoingMembers = 6;

}  // namespace morvane::server
