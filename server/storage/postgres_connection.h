// A connection to the server's PostgreSQL database, for a shop with many counters or a chain
// whose server processes share one database.
#pragma once

#include <memory>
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
    // Held until the next statement or the commit, which go with it in one pipeline.
    void execLater(std::string_view sql, const SqlParams& params = {}) override;
    void execLater(std::string_view sql, const SqlParams& params, SqlRows& rows) override;
    std::vector<SqlRows> execAll(const std::vector<SqlStatement>& statements) override;
    void execScript(std::string_view sql) override;
    // A transaction begins with its first statement, sent with it in one round trip.
    void beginWrite() override { begin({"BEGIN"}); }
    void beginRead() override { begin({"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"}); }
    void beginSnapshotWrite() override { begin({"BEGIN ISOLATION LEVEL REPEATABLE READ"}); }
    // The setting lasts to the transaction's end.
    void beginUnsyncedWrite() override { begin({"BEGIN", "SET LOCAL synchronous_commit = off"}); }
    void endUnsyncedWrite() override {}

    // The round trips to the database this connection made, for tests that count what a call costs.
    std::size_t roundTrips() const { return m_roundTrips; }

    // "?" marks in their order become PostgreSQL's "$1", "$2"…; a "?" inside quotes stays.
    static std::string numbered(std::string_view sql);

private:
    // A statement waiting to be sent: a prepared one with its values, or a text without any.
    struct Queued {
        std::string sql;       // as the caller wrote it, for the error that names it
        std::string prepared;  // the prepared statement's name; empty for a text sent as it is
        std::vector<std::string> values;
        std::vector<bool> nulls;
        SqlRows* rows = nullptr;  // where a write given later wants its rows, if anywhere
    };
    using Results = std::vector<std::unique_ptr<pg_result, void (*)(pg_result*)>>;

    // What every session of the server's runs with, on opening and after a reconnection.
    void useSessionSettings();
    void begin(std::vector<std::string> statements);
    void hold(Queued statement);
    const std::string& statementFor(std::string_view sql);
    Queued queued(std::string_view sql, const SqlParams& params);
    // Sends every statement held, then `tail`, in one pipeline, and returns the results of
    // `tail`'s statements. With `committing` the last of them ends the transaction: a connection
    // lost then leaves its outcome unknown, so it is not to be run again.
    Results pipeline(std::vector<Queued> tail, bool committing);
    SqlRows rowsOf(pg_result* result) const;
    [[noreturn]] void fail(pg_result* result, std::string_view sql, bool mayRunAgain = true);

    pg_conn* m_conn = nullptr;
    std::unordered_map<std::string, std::string> m_statements;  // text → name of its prepared statement
    std::vector<Queued> m_held;  // what begins the transaction and the writes given later, not sent yet
    bool m_open = false;         // a transaction was begun and has not ended
    bool m_sent = false;         // and its BEGIN reached the database
    std::size_t m_roundTrips = 0;
};

}  // namespace morvane::server
