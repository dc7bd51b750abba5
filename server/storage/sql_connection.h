// One open connection to the server's database. Statements are written once, in the SQL both
// databases read, with "?" for each bound value; a connection is used by one thread at a time.
#pragma once

#include <string_view>

#include "server/storage/sql_value.h"

namespace morvane::server {

enum class SqlDialect { sqlite, postgres };

class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    virtual SqlDialect dialect() const = 0;
    // Runs one statement and returns its rows (none for a statement without a result). Throws
    // SqlError.
    virtual SqlRows exec(std::string_view sql, const SqlParams& params = {}) = 0;
    // Runs a script of several statements without bound values (the schema's migrations).
    virtual void execScript(std::string_view sql) = 0;

    // A transaction that writes: on SQLite it takes the write lock at once, so two writers never
    // meet half-way and fail on upgrading their lock.
    virtual void beginWrite() = 0;
    // A transaction that only reads, from one snapshot of the database.
    virtual void beginRead() = 0;
    // A transaction that writes and whose commit does not wait for the disk: a power cut may lose
    // it whole, never half of it. Once it ended, committed or not, `endUnsyncedWrite` makes the
    // connection's later commits wait for the disk again.
    virtual void beginUnsyncedWrite() = 0;
    virtual void endUnsyncedWrite() = 0;
    void commit() { execScript("COMMIT"); }
    void rollback() { execScript("ROLLBACK"); }
};

}  // namespace morvane::server
