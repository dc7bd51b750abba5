// Running numbers of one shop (its print jobs, its guests' orders and visits), each series apart
// and counted in the caller's transaction, so a shop's numbers say nothing of another shop's.
#pragma once

#include <cstdint>
#include <string>

namespace morvane::server {

class SqlConnection;

// The next number of the shop's series `name`, 1 for the first.
std::int64_t nextShopNumber(SqlConnection& sql, std::int64_t shopId, const std::string& name);

// Moves the series on to at least `last`, so its next number comes after every one of a shop
// moved in from elsewhere.
void raiseShopNumber(SqlConnection& sql, std::int64_t shopId, const std::string& name, std::int64_t last);

}  // namespace morvane::server
