/*
 * Decides from the stored settings whether a shop's stock is held at zero, records each time it
 * was, and builds the query and JSON for the day's notices.
 */
#include "server/sync/stock_floors.h"

#include "server/http/iso_time.h"
#include "server/storage/shop_counters.h"
#include "server/storage/sql_connection.h"
#include "server/sync/synced_record.h"

namespace morvane::server {

namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

bool isTrue(const Json& flags, const char* key) {
    const auto found = flags.find(key);
    return found != flags.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

bool blocksSellingBelowZero(SqlConnection& sql, std::int64_t shopId) {
    const std::optional<SyncedRecord> profile = storedRecord(sql, shopId, "business_profile", "main");
    if (!profile || profile->deleted) return false;
    const auto flags = profile->payload.find("flags");
    if (flags == profile->payload.end() || !flags->is_object()) return false;
    // Only a boolean here decides; a value of another type falls through to the default below,
    // like a missing one.
    const auto lock = flags->find("negative_stock_lock");
    if (lock != flags->end() && lock->is_boolean()) return lock->get<bool>();
    return !isTrue(*flags, "tables") && !isTrue(*flags, "kot");
}

void noteStockFloor(SqlConnection& sql, std::int64_t shopId, const StockFloor& floor, std::int64_t nowMs) {
    sql.execLater("INSERT INTO stock_floors (shop_id, id, product_id, product_name, bill_no, created_ms) VALUES (?, ?, ?, ?, ?, ?)",
             {shopId, nextShopNumber(sql, shopId, "stock_floor"), floor.productId, floor.productName, floor.billNo, nowMs});
}

SqlStatement todaysStockFloorsQuery(std::int64_t shopId, std::int64_t nowMs) {
    // The division drops the time of day in India's time: at 05:30 there, midnight UTC, the day
    // began at 18:30 UTC the evening before.
    const std::int64_t dayStart = (nowMs + kIndiaOffsetMs) / kDayMs * kDayMs - kIndiaOffsetMs;
    // The id orders notices written in the same millisecond, so the limit cuts them off
    // predictably.
    return {"SELECT id, product_name, bill_no, created_ms FROM stock_floors "
            "WHERE shop_id = ? AND created_ms >= ? ORDER BY created_ms DESC, id DESC LIMIT ?",
            {shopId, dayStart, kStockFloorsPerPull}};
}

// Reads columns by position, so it must follow the order of the SELECT above.
Json stockFloorsOf(const SqlRows& rows) {
    Json notices = Json::array();
    for (const SqlRow& row : rows)
        notices.push_back({{"id", row.integer(0)},
                           {"product_name", row.text(1)},
                           {"bill_no", row.text(2)},
                           {"created_at", isoIndia(row.integer(3))}});
    return notices;
}

}  // namespace morvane::server
