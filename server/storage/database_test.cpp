#include "server/storage/database.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
