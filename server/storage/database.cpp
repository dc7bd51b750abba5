/*
 * Leases pooled connections to transactions, and runs a transaction again from its start when it
 * fails with an error of the retry kind. Writes, reads, notes and a read with its write all pass
 * through transaction(), which takes a connection, begins, runs the work, commits and gives the
 * connection back. One mutex guards the idle connections and the count of open ones; another lets
 * SQLite's writers through one at a time. A connection in doubt is dropped and handed back as
 * null.
 */
#include "server/storage/database.h"

#include "server/storage/postgres_connection.h"
#include "server/storage/sqlite_connection.h"

namespace morvane::server {

namespace {

constexpr int kAttempts = 5;

// A connection whose statements a test's watcher is told of before they run.
class WatchedConnection final : public SqlConnection {
public:
    WatchedConnection(SqlConnection& inner, const Database::StatementWatcher& watcher) : m_inner(inner), m_watcher(watcher) {}

    SqlDialect dialect() const override { return m_inner.dialect(); }
    SqlRows exec(std::string_view sql, const SqlParams& params) override {
        m_watcher(sql, params);
        return m_inner.exec(sql, params);
    }
    void execLater(std::string_view sql, const SqlParams& params) override {
        m_watcher(sql, params);
        m_inner.execLater(sql, params);
    }
    void execLater(std::string_view sql, const SqlParams& params, SqlRows& rows) override {
        m_watcher(sql, params);
        m_inner.execLater(sql, params, rows);
    }
    std::vector<SqlRows> execAll(const std::vector<SqlStatement>& statements) override {
        for (const SqlStatement& statement : statements) m_watcher(statement.sql, statement.params);
        return m_inner.execAll(statements);
    }
    void execScript(std::string_view sql) override {
        m_watcher(sql, {});
        m_inner.execScript(sql);
    }
    void beginWrite() override { m_inner.beginWrite(); }
    void beginRead() override { m_inner.beginRead(); }
    void beginSnapshotWrite() override { m_inner.beginSnapshotWrite(); }
    void beginUnsyncedWrite() override { m_inner.beginUnsyncedWrite(); }
    void endUnsyncedWrite() override { m_inner.endUnsyncedWrite(); }

private:
    SqlConnection& m_inner;
    const Database::StatementWatcher& m_watcher;
};

}  // namespace

std::optional<DatabaseUrl> DatabaseUrl::parse(const std::string& text) {
    if (text.starts_with("postgresql://") || text.starts_with("postgres://"))
        return DatabaseUrl{SqlDialect::postgres, text};
    // "sqlite:" is 7 characters long, so "sqlite:shop.db" and "shop.db" both give shop.db; the
    // prefix alone leaves nothing and is refused.
    std::string file = text.starts_with("sqlite:") ? text.substr(7) : text;
    if (file.empty()) return std::nullopt;
    return DatabaseUrl{SqlDialect::sqlite, file};
}

// At least 1, because with 0 and the first connection dropped, m_open < m_max could never hold and
// acquire() would wait forever.
Database::Database(DatabaseUrl url, std::size_t maxConnections) : m_url(std::move(url)), m_max(std::max<std::size_t>(1, maxConnections)) {
    m_idle.push_back(open());
    m_open = 1;
}

std::unique_ptr<SqlConnection> Database::open() const {
    if (m_url.dialect == SqlDialect::postgres) return std::make_unique<PostgresConnection>(m_url.target);
    return std::make_unique<SqliteConnection>(m_url.target);
}

std::unique_ptr<SqlConnection> Database::acquire() {
    std::unique_lock lock(m_mutex);
    m_returned.wait(lock, [this] { return !m_idle.empty() || m_open < m_max; });
    if (!m_idle.empty()) {
        std::unique_ptr<SqlConnection> connection = std::move(m_idle.back());
        m_idle.pop_back();
        return connection;
    }
    // The place is counted before the lock is let go, so threads opening at once cannot pass
    // m_max, and connecting holds no other thread up.
    ++m_open;
    lock.unlock();
    try {
        return open();
    } catch (...) {
        std::lock_guard again(m_mutex);
        // Gives the place back and wakes a waiter to try it; otherwise each failed connect would
        // shrink the pool for good.
        --m_open;
        m_returned.notify_one();
        throw;
    }
}

// Null stands for a dropped connection: at m_max 2 with both leased, m_open falls to 1 and the
// woken waiter opens a new one.
void Database::release(std::unique_ptr<SqlConnection> connection) {
    std::lock_guard lock(m_mutex);
    if (connection)
        m_idle.push_back(std::move(connection));
    else
        --m_open;
    m_returned.notify_one();
}

void Database::withConnection(const std::function<void(SqlConnection&)>& work) {
    std::unique_ptr<SqlConnection> connection = acquire();
    try {
        work(*connection);
    } catch (...) {
        release(std::move(connection));
        throw;
    }
    release(std::move(connection));
}

void Database::transaction(Transaction kind, const std::function<void(SqlConnection&)>& work) {
    const bool writes = kind != Transaction::read;
    // A connection that cannot be made to wait for the disk again is not given out again.
    const auto syncAgain = [kind](std::unique_ptr<SqlConnection>& connection) {
        if (kind != Transaction::note || !connection) return;
        try {
            connection->endUnsyncedWrite();
        } catch (const SqlError&) {
            connection.reset();
        }
    };
    // No transaction was open any more (it failed at BEGIN or COMMIT): nothing to undo, but a
    // connection in an unknown state is not given out again.
    const auto rollBack = [&syncAgain](std::unique_ptr<SqlConnection>& connection) {
        try {
            connection->rollback();
        } catch (const SqlError&) {
            connection.reset();
        }
        syncAgain(connection);
    };
    for (int attempt = 1;; ++attempt) {
        // Declared inside the loop, so a failed attempt lets the writer lock go before the next
        // one queues for it. It is taken ahead of the connection so that waiting writers keep no
        // pool place from readers. The mutex is not recursive: on SQLite, work must not start
        // another write on the same Database.
        std::unique_lock<std::mutex> writing;
        if (writes && m_url.dialect == SqlDialect::sqlite) writing = std::unique_lock(m_sqliteWriter);
        std::unique_ptr<SqlConnection> connection = acquire();
        try {
            if (m_watcher) m_watcher("BEGIN", {});
            switch (kind) {
            case Transaction::read: connection->beginRead(); break;
            case Transaction::write: connection->beginWrite(); break;
            case Transaction::note: connection->beginUnsyncedWrite(); break;
            case Transaction::snapshotWrite: connection->beginSnapshotWrite(); break;
            }
            if (m_watcher) {
                WatchedConnection watched(*connection, m_watcher);
                work(watched);
                m_watcher("COMMIT", {});
            } else {
                work(*connection);
            }
            // Statements given to execLater may fail only here, so the commit stays inside the try
            // and is rolled back and judged like a failure of work.
            connection->commit();
            syncAgain(connection);
            release(std::move(connection));
            return;
        } catch (const SqlError& error) {
            rollBack(connection);
            release(std::move(connection));
            // A unique violation, for one, is thrown at the first attempt, a retry error only at
            // the fifth; work may thus run up to 5 times and must bear repeating.
            if (error.kind() != SqlError::Kind::retry || attempt == kAttempts) throw;
        } catch (...) {
            rollBack(connection);
            release(std::move(connection));
            throw;
        }
    }
}

// Counts idle connections alone: a leased one is left out, and a dropped one takes its trips with
// it.
std::size_t Database::roundTripsForTests() {
    std::lock_guard lock(m_mutex);
    std::size_t trips = 0;
    for (const auto& connection : m_idle)
        if (const auto* postgres = dynamic_cast<const PostgresConnection*>(connection.get())) trips += postgres->roundTrips();
    return trips;
}

void Database::readThenWrite(const std::function<std::optional<Commit>(SqlConnection&)>& read,
                             const std::function<void(SqlConnection&)>& write) {
    if (m_url.dialect == SqlDialect::sqlite) {
        std::optional<Commit> commit;
        transaction(Transaction::read, [&](SqlConnection& sql) { commit = read(sql); });
        // A retry of this write does not run the read again, so it works from what the read last
        // found.
        if (commit) transaction(*commit == Commit::asNote ? Transaction::note : Transaction::write, write);
        return;
    }
    // Here a retry runs both: if read finds 10 and another transaction makes it 15 before the
    // write, the second attempt reads 15 and an increment writes 16.
    transaction(Transaction::snapshotWrite, [&](SqlConnection& sql) {
        const std::optional<Commit> commit = read(sql);
        if (!commit) return;
        // The setting goes with the write and the commit, and lasts to the transaction's end.
        if (*commit == Commit::asNote) sql.execLater("SET LOCAL synchronous_commit = off");
        write(sql);
    });
}

void Database::write(const std::function<void(SqlConnection&)>& work) { transaction(Transaction::write, work); }
void Database::read(const std::function<void(SqlConnection&)>& work) { transaction(Transaction::read, work); }
void Database::note(const std::function<void(SqlConnection&)>& work) { transaction(Transaction::note, work); }

}  // namespace morvane::server
