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

private:
    sqlite3_stmt* prepared(std::string_view sql);
    [[noreturn]] void fail(int code, std::string_view what) const;

    sqlite3* m_db = nullptr;
    std::string m_file;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;  // by their text, prepared once
};

}  // namespace morvane::server
