#include "server/sync/synced_record.h"

#include <cctype>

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
    Json payload = Json::parse(row.text(3), nullptr, false);
    if (!payload.is_object()) payload = Json::object();
    return SyncedRecord{entity, std::move(id), row.integer(0), row.integer(1), row.integer(2) == 1, std::move(payload), row.integer(4)};
}

// The ids as one bound value: a PostgreSQL array, or a JSON array for SQLite's json_each.
std::string idList(SqlDialect dialect, const std::vector<std::string>& ids) {
    std::string list(1, dialect == SqlDialect::postgres ? '{' : '[');
    for (const std::string& id : ids) {
        if (list.size() > 1) list += ',';
        if (dialect == SqlDialect::sqlite) {
            list += Json(id).dump(-1, ' ', false, Json::error_handler_t::replace);
            continue;
        }
        list += '"';
        for (const char c : id) {
            if (c == '"' || c == '\\') list += '\\';
            list += c;
        }
        list += '"';
    }
    list += dialect == SqlDialect::postgres ? '}' : ']';
    return list;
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
    // Each id is looked up by the shop's index of its records, as one look-up a record would: as
    // "id = ANY (…)", PostgreSQL's plan read every record of the kind and compared it with each id.
    static const std::string kPostgres =
        "SELECT r.version, r.stamp_ms, r.deleted, r.payload, r.seq, r.id FROM unnest(?::text[]) AS wanted(id) "
        "CROSS JOIN LATERAL (SELECT version, stamp_ms, deleted, payload, seq, id FROM records "
        "WHERE shop_id = ? AND entity = ? AND id = wanted.id LIMIT 1) r";
    static const std::string kSqlite =
        "SELECT version, stamp_ms, deleted, payload, seq, id FROM records "
        "WHERE id IN (SELECT value FROM json_each(?)) AND shop_id = ? AND entity = ?";
    return {dialect == SqlDialect::postgres ? kPostgres : kSqlite, {idList(dialect, ids), shopId, entity}};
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
