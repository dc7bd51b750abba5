// What the process tests share to call the server program they start: its database argument and
// the headers a signed-in counter sends.
#pragma once

#include <httplib.h>

#include <string>

#include "server/testing/server_rig.h"

namespace morvane::server::testing {

inline std::string databaseArgument(const TestDatabase& database) {
    return "--database=" + std::string(database.url().dialect == SqlDialect::sqlite ? "sqlite:" : "") + database.url().target;
}

inline httplib::Headers signedIn(const std::string& token) {
    return {{"Authorization", "Bearer " + token}, {"X-Api-Token", token}};
}

}  // namespace morvane::server::testing
