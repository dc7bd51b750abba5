#include "server/storage/database.h"

#include <gtest/gtest.h>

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
