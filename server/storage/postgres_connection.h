// A connection to the server's PostgreSQL database, for a shop with many counters or a chain
// whose server processes share one database.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "server/storage/sql_connection.h"

struct pg_conn;
struct pg_result;

namespace morvane::server {

class PostgresConnection final : public SqlConnection {
public:
    // `conninfo` is a libpq connection string or a postgresql:// URL; throws SqlError when the
    // database cannot be reached.
    explicit PostgresConnection(const std::string& conninfo);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    SqlDialect dialect() const override { return SqlDialect::postgres; }
    SqlRows exec(std::string_view sql, const SqlParams& params = {}) override;
    void execScript(std::string_view sql) override;
    // A transaction begins with its first statement, sent with it in one round trip.
    void beginWrite() override { m_begin = {"BEGIN"}; }
    void beginRead() override { m_begin = {"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"}; }
    // The setting lasts to the transaction's end.
    void beginUnsyncedWrite() override { m_begin = {"BEGIN", "SET LOCAL synchronous_commit = off"}; }
    void endUnsyncedWrite() override {}

    // "?" marks in their order become PostgreSQL's "$1", "$2"…; a "?" inside quotes stays.
    static std::string numbered(std::string_view sql);

private:
    const std::string& statementFor(std::string_view sql);
    // Sends what begins the transaction and the prepared statement `name` in one pipeline and
    // returns the statement's result.
    pg_result* execAfterBegin(const std::string& name, const std::vector<const char*>& values, std::string_view sql);
    [[noreturn]] void fail(pg_result* result, std::string_view sql);

    pg_conn* m_conn = nullptr;
    std::unordered_map<std::string, std::string> m_statements;  // text → name of its prepared statement
    std::vector<std::string> m_begin;  // what begins the transaction, not sent yet
};

}  // namespace morvane::server
