// A copy of the shop's database taken while the server answers the counters, and its return.
#pragma once

#include <filesystem>

#include "server/storage/database.h"

namespace morvane::server {

// Writes the database as it stood at one moment into `file`, while pushes go on: SQLite through
// its backup API from one read snapshot (WAL lets the writers carry on), checked and synced
// before it takes the file's name; PostgreSQL through pg_dump's custom format, which is one
// snapshot too. Throws std::runtime_error saying what failed; `file` is then left as it was.
void backUpDatabase(const DatabaseUrl& database, const std::filesystem::path& file);

// Puts such a backup back whole, in place of what the database holds: in one transaction, so a
// failure leaves the database as it was. Meant for a stopped server (a running one would answer
// from the restored data at once). Throws std::runtime_error.
void restoreDatabase(const DatabaseUrl& database, const std::filesystem::path& file);

}  // namespace morvane::server
