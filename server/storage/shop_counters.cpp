/*
 * Keeps each series as one row keyed by shop and name, changed by a single upsert, so the caller
 * neither creates a series nor reads it first.
 */
#include "server/storage/shop_counters.h"

#include "server/storage/sql_connection.h"

namespace morvane::server {

// A new series inserts 1; a row at 7 conflicts, becomes 8 and returns 8.
std::int64_t nextShopNumber(SqlConnection& sql, std::int64_t shopId, const std::string& name) {
    return sql
        .exec("INSERT INTO shop_counters (shop_id, name, last_value) VALUES (?, ?, 1) "
              "ON CONFLICT (shop_id, name) DO UPDATE SET last_value = shop_counters.last_value + 1 RETURNING last_value",
              {shopId, name})
        .front()
        .integer(0);
}

// At 12, raising to 9 keeps 12, while 20 moves it on and the next number is 21.
void raiseShopNumber(SqlConnection& sql, std::int64_t shopId, const std::string& name, std::int64_t last) {
    sql.exec("INSERT INTO shop_counters (shop_id, name, last_value) VALUES (?, ?, ?) ON CONFLICT (shop_id, name) DO UPDATE SET "
             "last_value = CASE WHEN excluded.last_value > shop_counters.last_value THEN excluded.last_value "
             "ELSE shop_counters.last_value END",
             {shopId, name, last});
}

}  // namespace morvane::server
