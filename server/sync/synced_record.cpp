#include "server/sync/synced_record.h"

#include <algorithm>
#include <cctype>

#include "server/http/json_building.h"
#include "server/storage/sql_connection.h"
#include "server/sync/restaurant_floor.h"

namespace morvane::server {

namespace {

// An id from a counter inside a query: everything but letters, digits and "-._~" is escaped.
std::string percentEncoded(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

SyncedRecord recordOf(const std::string& entity, std::string id, const SqlRow& row) {
    Json payload = parsedJson(row.text(3), kOutgoingMembers);
    if (!payload.is_object()) payload = Json::object();
    return SyncedRecord{entity, std::move(id), row.integer(0), row.integer(1), row.integer(2) == 1, std::move(payload), row.integer(4)};
}

// The ids as one bound value, a JSON array for SQLite's json_each.
std::string idList(const std::vector<std::string>& ids) {
    Json list = Json::array();
    for (const std::string& id : ids) list.push_back(id);
    return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

SqlStatement storedRecordQuery(std::int64_t shopId, const std::string& entity, const std::string& id) {
    return {"SELECT version, stamp_ms, deleted, payload, seq FROM records WHERE shop_id = ? AND entity = ? AND id = ?",
            {shopId, entity, id}};
}

std::optional<SyncedRecord> storedRecordIn(const std::string& entity, const std::string& id, const SqlRows& rows) {
    if (rows.empty()) return std::nullopt;
    return recordOf(entity, id, rows[0]);
}

std::optional<SyncedRecord> storedRecord(SqlConnection& sql, std::int64_t shopId, const std::string& entity,
                                         const std::string& id) {
    const SqlStatement query = storedRecordQuery(shopId, entity, id);
    return storedRecordIn(entity, id, sql.exec(query.sql, query.params));
}

SqlStatement storedRecordsQuery(SqlDialect dialect, std::int64_t shopId, const std::string& entity,
                                const std::vector<std::string>& ids) {
    if (dialect == SqlDialect::sqlite)
        return {"SELECT version, stamp_ms, deleted, payload, seq, id FROM records "
                "WHERE id IN (SELECT value FROM json_each(?)) AND shop_id = ? AND entity = ?",
                {idList(ids), shopId, entity}};
    // Each id is looked up by the shop's index of its records, as one look-up a record would: as
    // "id = ANY (…)", PostgreSQL's plan read every record of the kind and compared it with each id.
    // The ids are a list of values of a length rounded up to a power of two, the last id standing
    // in for the rest: from an array, PostgreSQL counted the ids of each call and planned the
    // statement again for every call, where a list of a known length keeps its first plan.
    std::size_t length = 1;
    while (length < ids.size()) length *= 2;
    std::string values;
    SqlParams params;
    for (std::size_t n = 0; n < length; ++n) {
        values += n ? ", (?)" : "(CAST(? AS TEXT))";
        params.emplace_back(ids.empty() ? std::string() : ids[std::min(n, ids.size() - 1)]);
    }
    params.insert(params.end(), {shopId, entity});
    return {"SELECT r.version, r.stamp_ms, r.deleted, r.payload, r.seq, r.id FROM (VALUES " + values +
                ") AS wanted(id) CROSS JOIN LATERAL (SELECT version, stamp_ms, deleted, payload, seq, id FROM records "
                "WHERE shop_id = ? AND entity = ? AND id = wanted.id LIMIT 1) r",
            std::move(params)};
}

std::map<std::string, SyncedRecord> storedRecordsIn(const std::string& entity, const SqlRows& rows) {
    std::map<std::string, SyncedRecord> found;
    for (const SqlRow& row : rows) {
        std::string id = row.text(5);
        found.emplace(id, recordOf(entity, id, row));
    }
    return found;
}

ProductExtras productExtras(SqlConnection& sql, std::int64_t shopId, const std::string& productId) {
    ProductExtras extras;
    const SqlRows stock = sql.exec("SELECT stock FROM product_stock WHERE shop_id = ? AND product_id = ?", {shopId, productId});
    if (!stock.empty()) extras.stock = stock[0].real(0);
    const SqlRows picture = sql.exec("SELECT version FROM product_pictures WHERE shop_id = ? AND product_id = ?", {shopId, productId});
    if (!picture.empty()) extras.pictureVersion = picture[0].integer(0);
    return extras;
}

Json outgoingRecord(SyncedRecord record, const ProductExtras& extras) {
    if (record.deleted) return {{"id", record.id}, {"is_deleted", true}, {"updated_at_ms", record.stampMs}};
    if (record.entity == "restaurant") return floorChangedAfter(record.payload, 0);
    Json payload = std::move(record.payload);
    makeRoomFor(payload, payload.size() + kOutgoingMembers);
    payload["id"] = record.id;
    payload["updated_at_ms"] = record.stampMs;
    payload["version"] = record.version;
    if (extras.stock) payload["stock"] = *extras.stock;
    if (extras.pictureVersion) {
        payload["image_version"] = *extras.pictureVersion;
        payload["image_url"] = "sync_image?type=product&id=" + percentEncoded(record.id);
    }
    return payload;
}

}  // namespace morvane::server
