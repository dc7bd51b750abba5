// The server's database: where it is, a pool of connections the request threads share, and
// transactions that run again when the database asks for it.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/sql_connection.h"

namespace morvane::server {

// "sqlite:<file>" or a bare file name for SQLite; "postgresql://…" or "postgres://…" for PostgreSQL.
struct DatabaseUrl {
    SqlDialect dialect = SqlDialect::sqlite;
    std::string target;  // the SQLite file, or the libpq connection URL

    static std::optional<DatabaseUrl> parse(const std::string& text);
};

class Database final {
public:
    // Opens one connection at once, so a database that cannot be reached fails the start rather
    // than the first request; keeps at most `maxConnections` open.
    Database(DatabaseUrl url, std::size_t maxConnections);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    SqlDialect dialect() const { return m_url.dialect; }

    // Runs `work` in a transaction that writes and commits it; a deadlock, a lock time-out or a
    // lost connection runs it again from the start, a few times. Whatever `work` throws rolls the
    // transaction back and reaches the caller, so nothing is half written.
    void write(const std::function<void(SqlConnection&)>& work);
    // The same for reading, from one snapshot.
    void read(const std::function<void(SqlConnection&)>& work);
    // The same as `write`, for a note the server makes for itself and that the caller's next call
    // makes again (where a counter stands, when it was last seen): its commit does not wait for the
    // disk, and a power cut may lose it whole, never half of it. Never for what a caller sent.
    void note(const std::function<void(SqlConnection&)>& work);
    // How the write after a read commits: waiting for the disk, or as a note does.
    enum class Commit { synced, asNote };
    // Reads from one snapshot, then writes what the reads found to note, if anything: `read`
    // answers how that write commits, or nothing for no write, and `write` runs after it. On
    // PostgreSQL both go in one transaction, whose write and commit share a round trip; on SQLite,
    // whose one writer would hold every other writer off for the reads, the write is a transaction
    // of its own after them.
    void readThenWrite(const std::function<std::optional<Commit>(SqlConnection&)>& read,
                       const std::function<void(SqlConnection&)>& write);
    // A connection outside any transaction, for the migrations at start.
    void withConnection(const std::function<void(SqlConnection&)>& work);

    // For tests that count what a call costs: every statement of every transaction from now on is
    // told to `watcher` with its values before it runs, "BEGIN" and "COMMIT" included; an empty
    // one stops it. Set it while no transaction runs.
    using StatementWatcher = std::function<void(std::string_view sql, const SqlParams& params)>;
    void watchStatementsForTests(StatementWatcher watcher) { m_watcher = std::move(watcher); }
    // The round trips the pool's connections to PostgreSQL made so far (none on SQLite). Asked
    // while no transaction runs.
    std::size_t roundTripsForTests();

private:
    enum class Transaction { read, write, note, snapshotWrite };
    void transaction(Transaction kind, const std::function<void(SqlConnection&)>& work);
    std::unique_ptr<SqlConnection> open() const;
    std::unique_ptr<SqlConnection> acquire();
    void release(std::unique_ptr<SqlConnection> connection);

    DatabaseUrl m_url;
    std::size_t m_max;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<SqlConnection>> m_idle;  // guarded by m_mutex
    std::size_t m_open = 0;                              // guarded by m_mutex: idle and leased
    // SQLite lets one transaction write at a time. Its own wait for the lock polls, sleeping up to
    // 100 ms between looks, so a push that came while another wrote for 2 ms waited 100: the
    // request threads of this process queue here instead, each woken as the last writer ends.
    std::mutex m_sqliteWriter;
    StatementWatcher m_watcher;  // tests' only
};

}  // namespace morvane::server
