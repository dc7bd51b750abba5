#include "server/storage/database.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "server/storage/postgres_connection.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using testing::Backend;
using testing::TestDatabase;

class DatabaseTest : public ::testing::TestWithParam<Backend> {};

// Whether the connection's commits wait for the disk now: SQLite's synchronous at FULL (2) in WAL
// mode syncs the log at each commit, NORMAL (1) does not; PostgreSQL's synchronous_commit.
bool commitsWaitForTheDisk(SqlConnection& sql) {
    if (sql.dialect() == SqlDialect::sqlite) return sql.exec("PRAGMA synchronous").at(0).integer(0) == 2;
    return sql.exec("SHOW synchronous_commit").at(0).text(0) == "on";
}

std::int64_t countOf(Database& database, const std::string& sql) {
    std::int64_t count = 0;
    database.read([&](SqlConnection& connection) { count = connection.exec(sql).at(0).integer(0); });
    return count;
}

TEST_P(DatabaseTest, ANoteIsCommittedWithoutWaitingForTheDiskAndTheNextWriteWaitsAgain) {
    const TestDatabase scratch(GetParam());
    // One connection, so the write after the note runs on the very connection the note used.
    Database database(scratch.url(), 1);
    database.write([](SqlConnection& sql) {
        EXPECT_TRUE(commitsWaitForTheDisk(sql));
        sql.execScript("CREATE TABLE notes (id BIGINT PRIMARY KEY)");
    });
    database.note([](SqlConnection& sql) {
        EXPECT_FALSE(commitsWaitForTheDisk(sql));
        sql.exec("INSERT INTO notes (id) VALUES (1)");
    });
    EXPECT_EQ(countOf(database, "SELECT COUNT(*) FROM notes"), 1);
    database.write([](SqlConnection& sql) {
        EXPECT_TRUE(commitsWaitForTheDisk(sql)) << "a write after a note waits for the disk again";
        sql.exec("INSERT INTO notes (id) VALUES (2)");
    });
}

TEST_P(DatabaseTest, ANoteThatFailsKeepsNothingAndLeavesTheNextWriteSynced) {
    const TestDatabase scratch(GetParam());
    Database database(scratch.url(), 1);
    database.write([](SqlConnection& sql) { sql.execScript("CREATE TABLE notes (id BIGINT PRIMARY KEY)"); });
    EXPECT_THROW(database.note([](SqlConnection& sql) {
        sql.exec("INSERT INTO notes (id) VALUES (1)");
        throw std::runtime_error("the caller gave up");
    }),
                 std::runtime_error);
    EXPECT_EQ(countOf(database, "SELECT COUNT(*) FROM notes"), 0);
    database.write([](SqlConnection& sql) { EXPECT_TRUE(commitsWaitForTheDisk(sql)); });
}

// A read's write commits as the read says: synced, as a note (the next write waits for the disk
// again), or not at all; on PostgreSQL in the read's own transaction, which it ends.
TEST_P(DatabaseTest, AReadsWriteCommitsAsTheReadSaysOrNotAtAll) {
    const TestDatabase scratch(GetParam());
    Database database(scratch.url(), 1);
    database.write([](SqlConnection& sql) { sql.execScript("CREATE TABLE notes (id BIGINT PRIMARY KEY)"); });
    struct Case {
        const char* name;
        std::optional<Database::Commit> commit;
        bool waitsForTheDisk;
        std::int64_t notes;  // after it
    };
    const Case cases[] = {{"synced", Database::Commit::synced, true, 1},
                          {"as a note", Database::Commit::asNote, false, 2},
                          {"nothing to note", std::nullopt, true, 2}};
    std::int64_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool wrote = false;
        database.readThenWrite(
            [&](SqlConnection& sql) {
                id = sql.exec("SELECT COUNT(*) FROM notes").at(0).integer(0) + 1;
                return c.commit;
            },
            [&](SqlConnection& sql) {
                wrote = true;
                sql.execLater("INSERT INTO notes (id) VALUES (?)", {id});
                // On PostgreSQL the setting is sent with the write, so it is read back after it.
                EXPECT_EQ(commitsWaitForTheDisk(sql), c.waitsForTheDisk);
            });
        EXPECT_EQ(wrote, c.commit.has_value());
        EXPECT_EQ(countOf(database, "SELECT COUNT(*) FROM notes"), c.notes);
        database.write([](SqlConnection& sql) { EXPECT_TRUE(commitsWaitForTheDisk(sql)) << "a write after a note waits again"; });
    }
}

// On PostgreSQL the write goes in the read's transaction: where another transaction wrote the row
// since the read, what the read found is out of date, and the whole runs again rather than write
// over it.
TEST(ReadThenWriteTest, ARowWrittenByAnotherSinceTheReadRunsTheReadAgain) {
    const TestDatabase scratch(Backend::postgres);
    Database database(scratch.url(), 1);
    Database other(scratch.url(), 1);
    database.write([](SqlConnection& sql) {
        sql.execScript("CREATE TABLE tills (id BIGINT PRIMARY KEY, counted BIGINT NOT NULL)");
        sql.exec("INSERT INTO tills (id, counted) VALUES (1, 10)");
    });
    int reads = 0;
    std::int64_t counted = 0;
    database.readThenWrite(
        [&](SqlConnection& sql) -> std::optional<Database::Commit> {
            counted = sql.exec("SELECT counted FROM tills WHERE id = 1").at(0).integer(0);
            if (++reads == 1) other.write([](SqlConnection& again) { again.exec("UPDATE tills SET counted = counted + 5 WHERE id = 1"); });
            return Database::Commit::synced;
        },
        [&](SqlConnection& sql) { sql.execLater("UPDATE tills SET counted = ? WHERE id = 1", {counted + 1}); });
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(countOf(database, "SELECT counted FROM tills WHERE id = 1"), 16);
}

// A write whose rows the caller reads after the commit goes with the commit on PostgreSQL, in its
// round trip, and its rows are there once the commit returned.
TEST(PostgresConnectionTest, AWriteGivenLaterForItsRowsGoesWithTheCommitAndHandsThemOver) {
    const TestDatabase scratch(Backend::postgres);
    PostgresConnection sql(scratch.url().target);
    sql.execScript("CREATE TABLE notes (id BIGINT PRIMARY KEY)");
    sql.beginWrite();
    EXPECT_TRUE(sql.exec("SELECT id FROM notes").empty());
    const std::size_t before = sql.roundTrips();
    SqlRows written;
    sql.execLater("INSERT INTO notes (id) VALUES (?) RETURNING id", {std::int64_t{7}}, written);
    EXPECT_TRUE(written.empty()) << "sent before the commit";
    sql.commit();
    EXPECT_EQ(sql.roundTrips() - before, 1u);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].integer(0), 7);
}

// The database's defaults are not the server's: a connection made again after the database
// dropped it (a restart, a fail-over) waits for a lock no longer than the first did, and syncs
// each commit as the first did.
TEST(PostgresConnectionTest, AConnectionMadeAgainAfterItWasDroppedRunsWithTheServersSettings) {
    const TestDatabase scratch(Backend::postgres);
    PostgresConnection sql(scratch.url().target);
    PostgresConnection other(scratch.url().target);
    const std::pair<const char*, const char*> kSettings[] = {
        {"lock_timeout", "10s"}, {"synchronous_commit", "on"}};
    const auto setting = [&](const char* name) { return sql.exec(std::string("SHOW ") + name).at(0).text(0); };
    for (const auto& [name, value] : kSettings) EXPECT_EQ(setting(name), value) << name;
    const std::int64_t backend = sql.exec("SELECT pg_backend_pid()").at(0).integer(0);
    ASSERT_EQ(other.exec("SELECT pg_terminate_backend(CAST(? AS INTEGER), 10000)", {backend}).at(0).text(0), "t");
    try {
        sql.exec("SELECT pg_backend_pid()");
        FAIL() << "the dropped connection answered";
    } catch (const SqlError& error) {
        EXPECT_EQ(error.kind(), SqlError::Kind::retry) << error.what();
    }
    ASSERT_NE(sql.exec("SELECT pg_backend_pid()").at(0).integer(0), backend);
    for (const auto& [name, value] : kSettings) EXPECT_EQ(setting(name), value) << name;
}

// A write given later runs in its place among the transaction's statements: the read after it
// sees it, the commit keeps it, and a transaction given up keeps nothing of it.
TEST_P(DatabaseTest, AWriteGivenLaterIsSeenByTheNextStatementAndKeptOnlyByTheCommit) {
    const TestDatabase scratch(GetParam());
    Database database(scratch.url(), 1);
    database.write([](SqlConnection& sql) { sql.execScript("CREATE TABLE notes (id BIGINT PRIMARY KEY, body TEXT)"); });
    database.write([](SqlConnection& sql) {
        sql.execLater("INSERT INTO notes (id, body) VALUES (?, ?)", {std::int64_t{1}, std::string("first")});
        sql.execLater("UPDATE notes SET body = ? WHERE id = ?", {std::string("second"), std::int64_t{1}});
        EXPECT_EQ(sql.exec("SELECT body FROM notes WHERE id = 1").at(0).text(0), "second");
        sql.execLater("INSERT INTO notes (id, body) VALUES (?, ?)", {std::int64_t{2}, nullptr});
    });
    EXPECT_EQ(countOf(database, "SELECT COUNT(*) FROM notes WHERE body IS NULL"), 1);
    EXPECT_THROW(database.write([](SqlConnection& sql) {
        sql.execLater("INSERT INTO notes (id, body) VALUES (3, 'gone')");
        throw std::runtime_error("the caller gave up");
    }),
                 std::runtime_error);
    EXPECT_EQ(countOf(database, "SELECT COUNT(*) FROM notes"), 2);
}

// A write given later that fails, found only at the commit, fails the whole transaction with its
// own kind of error: what went before it is not kept, and the connection serves the next call.
TEST_P(DatabaseTest, AWriteGivenLaterThatFailsFailsItsTransactionAndKeepsNothingOfIt) {
    const TestDatabase scratch(GetParam());
    Database database(scratch.url(), 1);
    database.write([](SqlConnection& sql) {
        sql.execScript("CREATE TABLE notes (id BIGINT PRIMARY KEY)");
        sql.exec("INSERT INTO notes (id) VALUES (1)");
    });
    try {
        database.write([](SqlConnection& sql) {
            sql.execLater("INSERT INTO notes (id) VALUES (2)");
            sql.execLater("INSERT INTO notes (id) VALUES (1)");
        });
        ADD_FAILURE() << "a transaction whose write failed was committed";
    } catch (const SqlError& error) {
        EXPECT_EQ(error.kind(), SqlError::Kind::uniqueViolation) << error.what();
    }
    EXPECT_EQ(countOf(database, "SELECT COUNT(*) FROM notes"), 1);
    database.write([](SqlConnection& sql) { sql.execLater("INSERT INTO notes (id) VALUES (2)"); });
    EXPECT_EQ(countOf(database, "SELECT COUNT(*) FROM notes"), 2);
}

TEST_P(DatabaseTest, StatementsRunTogetherGiveEachItsRowsInOrderAndTheFirstFailureThrows) {
    const TestDatabase scratch(GetParam());
    Database database(scratch.url(), 1);
    database.write([](SqlConnection& sql) {
        sql.execScript("CREATE TABLE notes (id BIGINT PRIMARY KEY)");
        sql.execLater("INSERT INTO notes (id) VALUES (1)");
        const std::vector<SqlRows> rows = sql.execAll({{"INSERT INTO notes (id) VALUES (?) RETURNING id", {std::int64_t{2}}},
                                                       {"SELECT id FROM notes ORDER BY id", {}},
                                                       {"SELECT id FROM notes WHERE id > ?", {std::int64_t{5}}}});
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].at(0).integer(0), 2);
        ASSERT_EQ(rows[1].size(), 2u);
        EXPECT_EQ(rows[1][0].integer(0), 1);
        EXPECT_EQ(rows[1][1].integer(0), 2);
        EXPECT_TRUE(rows[2].empty());
    });
    EXPECT_THROW(database.write([](SqlConnection& sql) {
        sql.execAll({{"INSERT INTO notes (id) VALUES (3)", {}}, {"INSERT INTO notes (id) VALUES (1)", {}}});
    }),
                 SqlError);
    EXPECT_EQ(countOf(database, "SELECT COUNT(*) FROM notes"), 2);
}

// On PostgreSQL each round trip is the other side's work and a wait: the transaction's BEGIN
// goes with its first statement, writes given later with the commit.
TEST(PostgresConnectionTest, ATransactionOfAReadWritesGivenLaterAndItsCommitTakesTwoRoundTrips) {
    const TestDatabase scratch(Backend::postgres);
    PostgresConnection sql(scratch.url().target);
    sql.execScript("CREATE TABLE notes (id BIGINT PRIMARY KEY)");
    const std::size_t before = sql.roundTrips();
    sql.beginWrite();
    EXPECT_TRUE(sql.exec("SELECT id FROM notes").empty());
    for (std::int64_t id = 1; id <= 3; ++id) sql.execLater("INSERT INTO notes (id) VALUES (?)", {id});
    sql.commit();
    EXPECT_EQ(sql.roundTrips() - before, 2u);
    EXPECT_EQ(sql.exec("SELECT COUNT(*) FROM notes").at(0).integer(0), 3);
    // A transaction that did nothing costs nothing.
    const std::size_t idle = sql.roundTrips();
    sql.beginRead();
    sql.commit();
    EXPECT_EQ(sql.roundTrips(), idle);
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
