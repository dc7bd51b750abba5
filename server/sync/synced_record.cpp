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

}  // namespace

std::optional<SyncedRecord> storedRecord(SqlConnection& sql, std::int64_t shopId, const std::string& entity,
                                         const std::string& id) {
    const SqlRows rows = sql.exec(
        "SELECT version, stamp_ms, deleted, payload, seq FROM records WHERE shop_id = ? AND entity = ? AND id = ?",
        {shopId, entity, id});
    if (rows.empty()) return std::nullopt;
    Json payload = Json::parse(rows[0].text(3), nullptr, false);
    if (!payload.is_object()) payload = Json::object();
    return SyncedRecord{entity, id, rows[0].integer(0), rows[0].integer(1), rows[0].integer(2) == 1, std::move(payload),
                        rows[0].integer(4)};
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
