// The server's files hold customers' numbers and the shop's sales: readable by the user that runs
// the server alone, files 0600 in folders 0700.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace morvane::server {

// Makes the folder and any missing folder above it 0700. An existing folder is made 0700 only
// with `ours` (the server's own default folder): a folder the shop named may be shared on
// purpose, and then the answer says it is open to others. Throws std::filesystem_error.
std::optional<std::string> preparePrivateFolder(const std::filesystem::path& folder, bool ours);

// Makes the SQLite file 0600, made empty when missing, and so its WAL, shared-memory and journal
// files when they are there: SQLite gives the files it makes the mode of the database's. Throws
// std::filesystem_error.
void keepDatabasePrivate(const std::filesystem::path& file);

}  // namespace morvane::server
