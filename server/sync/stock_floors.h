// A product's stock held at 0: a shop that blocks selling below zero stock can still get a sale of
// the last unit from two counters that had not synced, and the server then keeps the product at
// 0 where the movements would take it below, keeps the bill as it was rung, and notes it for the
// counters, whose home screen tells that the shelf may not match.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "server/storage/sql_connection.h"

namespace morvane::server {

// Whether the shop's settings, as its counters last pushed them, block selling below zero stock:
// their "negative_stock_lock", which, where the settings leave it out, is on unless the shop runs
// tables or kitchen tickets, as on the counters. A shop that never pushed its settings is not held.
bool blocksSellingBelowZero(SqlConnection& sql, std::int64_t shopId);

struct StockFloor {
    std::string productId;
    std::string productName;
    std::string billNo;  // the bill's number as the server holds it; empty for a movement of no bill
};

void noteStockFloor(SqlConnection& sql, std::int64_t shopId, const StockFloor& floor, std::int64_t nowMs);

// The notices of the shop's day in India so far, newest first and at most this many, for a pull:
// [{"id", "product_name", "bill_no", "created_at"}], "created_at" the shop's time without a zone.
inline constexpr std::int64_t kStockFloorsPerPull = 20;
// The statement that reads them and the notices its rows make, sent with the pull's other reads.
SqlStatement todaysStockFloorsQuery(std::int64_t shopId, std::int64_t nowMs);
nlohmann::ordered_json stockFloorsOf(const SqlRows& rows);

}  // namespace morvane::server
