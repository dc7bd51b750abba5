// The shop's public menu: the page guests reach by the QR code at their table, named by a slug
// drawn at random once per shop, so one shop's page tells nothing of another's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/http/api_call.h"
#include "server/storage/sql_connection.h"

namespace morvane::server {

class Database;

// The shop's slug, if one was drawn: read in the caller's transaction.
std::optional<std::string> menuSlugOf(SqlConnection& sql, std::int64_t shopId);
// The statement that reads it and the slug its rows hold, for a caller that sends it with others.
SqlStatement menuSlugQuery(std::int64_t shopId);
std::optional<std::string> menuSlugIn(const SqlRows& rows);
// The shop's slug, drawn and kept on the first call.
std::string ensureMenuSlug(Database& database, std::int64_t shopId);
// The shop whose page `slug` names, if any.
std::optional<std::int64_t> shopOfMenuSlug(SqlConnection& sql, const std::string& slug);
// {"menu_url", "menu_slug"} as every pull carries it; `origin` is where the counter reached the
// server ("http://host:port").
Json publicMenuJson(const std::string& origin, const std::string& slug);

}  // namespace morvane::server
