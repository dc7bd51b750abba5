// One open connection to the server's database. Statements are written once, in the SQL both
// databases read, with "?" for each bound value; a connection is used by one thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/storage/sql_value.h"

namespace morvane::server {

enum class SqlDialect { sqlite, postgres };

struct SqlStatement {
    std::string sql;
    SqlParams params;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;

    virtual SqlDialect dialect() const = 0;
    // Runs one statement and returns its rows (none for a statement without a result). Throws
    // SqlError.
    virtual SqlRows exec(std::string_view sql, const SqlParams& params = {}) = 0;
    // Runs one statement inside a transaction whose rows no one reads and whose failure fails the
    // whole transaction, as every write of a call's own does. It may go to the database later,
    // with the next statement or with the commit, in one round trip; statements still run in the
    // order they were given, so a later statement sees what it wrote. Outside a transaction it
    // runs at once.
    virtual void execLater(std::string_view sql, const SqlParams& params = {}) { exec(sql, params); }
    // The same for a write whose rows the caller reads once the transaction committed: they are in
    // `rows` once it ran, with the commit at the latest, so a write that the caller only answers
    // with goes to the database in the commit's round trip.
    virtual void execLater(std::string_view sql, const SqlParams& params, SqlRows& rows) { rows = exec(sql, params); }
    // Runs the statements in their order and returns the rows of each; PostgreSQL takes them in
    // one round trip. The first that fails throws, and none after it runs.
    virtual std::vector<SqlRows> execAll(const std::vector<SqlStatement>& statements) {
        std::vector<SqlRows> results;
        results.reserve(statements.size());
        for (const SqlStatement& statement : statements) results.push_back(exec(statement.sql, statement.params));
        return results;
    }
    // Runs a script of several statements without bound values (the schema's migrations).
    virtual void execScript(std::string_view sql) = 0;

    // A transaction that writes: on SQLite it takes the write lock at once, so two writers never
    // meet half-way and fail on upgrading their lock.
    virtual void beginWrite() = 0;
    // A transaction that only reads, from one snapshot of the database.
    virtual void beginRead() = 0;
    // A transaction that reads from one snapshot and may then write: a row it writes that another
    // transaction wrote since the snapshot fails it, to be run again.
    virtual void beginSnapshotWrite() = 0;
    // A transaction that writes and whose commit does not wait for the disk: a power cut may lose
    // it whole, never half of it. Once it ended, committed or not, `endUnsyncedWrite` makes the
    // connection's later commits wait for the disk again.
    virtual void beginUnsyncedWrite() = 0;
    virtual void endUnsyncedWrite() = 0;
    void commit() { execScript("COMMIT"); }
    void rollback() { execScript("ROLLBACK"); }
};

}  // namespace morvane::server
