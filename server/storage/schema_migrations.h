// The server's schema, one list of versioned steps that SQLite and PostgreSQL both read. A step
// once shipped is never changed: a change of the schema is a new step at the end.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace morvane::server {

class Database;

struct SchemaStep {
    int version;
    std::string_view sql;
};

std::span<const SchemaStep> schemaSteps();

// Brings the database up to the last step, each step in a transaction of its own with its
// version noted, so a start that dies half-way leaves a whole step or none. Several server
// processes starting on one PostgreSQL database take turns. Returns the version now in place.
// Throws SqlError; a database newer than this program is refused rather than written to.
int migrate(Database& database, std::int64_t nowMs);

}  // namespace morvane::server
