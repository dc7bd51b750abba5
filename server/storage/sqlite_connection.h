// A connection to the server's SQLite file: WAL, so pulls read while a push writes, and
// synchronous FULL, so a push answered is on the disk whatever happens to the machine after.
#pragma once

#include <string>
#include <unordered_map>

#include "server/storage/sql_connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace morvane::server {

class SqliteConnection final : public SqlConnection {
public:
    // Opens (or makes) the file; throws SqlError naming it when it cannot.
    explicit SqliteConnection(const std::string& file);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqlDialect dialect() const override { return SqlDialect::sqlite; }
    SqlRows exec(std::string_view sql, const SqlParams& params = {}) override;
    void execScript(std::string_view sql) override;
    void beginWrite() override { execScript("BEGIN IMMEDIATE"); }
    void beginRead() override { execScript("BEGIN"); }
    // The writer's lock holds the snapshot still.
    void beginSnapshotWrite() override { beginWrite(); }
    // SQLite takes the setting outside a transaction only. In WAL mode a commit at NORMAL appends
    // to the log without a sync, which the next commit at FULL (or a checkpoint) makes durable.
    void beginUnsyncedWrite() override { execScript("PRAGMA synchronous=NORMAL; BEGIN IMMEDIATE"); }
    void endUnsyncedWrite() override { execScript("PRAGMA synchronous=FULL"); }

private:
    sqlite3_stmt* prepared(std::string_view sql);
    [[noreturn]] void fail(int code, std::string_view what) const;

    sqlite3* m_db = nullptr;
    std::string m_file;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;  // by their text, prepared once
};

}  // namespace morvane::server
