/*
 * Checks the schema's migrations and the SQLite connection against real scratch databases. Tests
 * of the parameterized suite run once for each backend, while the two plain tests at the end
 * concern SQLite alone. A test makes its scratch database first and opens a Database on its
 * address, so the connections are gone before the scratch is. From there it brings the schema up
 * with migrate, or builds an older state by hand, and reads the outcome back through SQL.
 */
#include "server/storage/schema_migrations.h"

#include <gtest/gtest.h>

#include "server/storage/database.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using testing::Backend;
using testing::TestDatabase;

// The parameter is the backend, which GetParam hands to the scratch database, so one test body has
// to hold on both dialects.
class SchemaMigrationsTest : public ::testing::TestWithParam<Backend> {};

// Gives the first column of the first row. The statement must return a row, as COUNT and MAX do
// even on an empty table, because front() is called without a check.
std::int64_t countOf(Database& database, const std::string& sql) {
    std::int64_t count = 0;
    database.read([&](SqlConnection& connection) { count = connection.exec(sql).front().integer(0); });
    return count;
}

// The inner block closes the first Database before the second one opens, which makes the second
// migrate a real restart on stored data and not a call on a warm connection.
TEST_P(SchemaMigrationsTest, ASecondStartFindsTheSchemaInPlaceAndKeepsWhatItHolds) {
    const TestDatabase scratch(GetParam());
    const int last = schemaSteps().back().version;
    {
        Database database(scratch.url(), 2);
        EXPECT_EQ(migrate(database, 1000), last);
        database.write([](SqlConnection& sql) {
            // Something has to be stored between the two starts: a step that ran again and rebuilt
            // the table would lose this row.
            sql.exec("INSERT INTO shops (id, name, created_ms) VALUES (?, ?, ?)", {std::int64_t{7}, std::string("Kirana"), std::int64_t{1}});
        });
    }
    Database database(scratch.url(), 2);
    EXPECT_EQ(migrate(database, 2000), last);
    EXPECT_EQ(countOf(database, "SELECT COUNT(*) FROM shops WHERE name = 'Kirana'"), 1);
    // One row for each step shows that the second start noted no version twice and left none out.
    EXPECT_EQ(countOf(database, "SELECT COUNT(*) FROM schema_versions"), static_cast<std::int64_t>(schemaSteps().size()));
}

TEST_P(SchemaMigrationsTest, AShopKeepsItsCountOfChangesWhereTheCountMovesToATableOfItsOwn) {
    // Its counters pull after the cursor they hold: a count started again at 0 would number the
    // shop's next changes below it, and they would never reach those counters.
    const TestDatabase scratch(GetParam());
    Database database(scratch.url(), 1);
    database.write([](SqlConnection& sql) {
        // The steps are run here without migrate, so the table in which it looks up the versions
        // in place has to be made by hand.
        sql.exec("CREATE TABLE schema_versions (version INTEGER PRIMARY KEY, applied_ms BIGINT NOT NULL)");
        // Leaves the database as a server at version 12 would have, with versions 1 to 12 noted,
        // so that migrate has just the later steps to run. The break relies on the steps standing
        // in ascending order.
        for (const SchemaStep& step : schemaSteps()) {
            if (step.version > 12) break;
            sql.execScript(step.sql);
            sql.exec("INSERT INTO schema_versions (version, applied_ms) VALUES (?, 1)", {std::int64_t{step.version}});
        }
        // One shop with changes behind it and one with none: the move has to carry 4821 over and
        // also give the shop at 0 a row, since a missing row would leave countOf nothing to read.
        sql.exec("INSERT INTO shops (id, name, change_seq, created_ms) VALUES (7, 'Kirana', 4821, 1), (8, 'Dhaba', 0, 1)");
    });
    migrate(database, 2000);
    EXPECT_EQ(countOf(database, "SELECT change_seq FROM shop_changes WHERE shop_id = 7"), 4821);
    EXPECT_EQ(countOf(database, "SELECT change_seq FROM shop_changes WHERE shop_id = 8"), 0);
    // Deleting a shop has to take its row of shop_changes along. Of the two rows only that of shop
    // 8 is left, hence the count of 1.
    database.write([](SqlConnection& sql) { sql.exec("DELETE FROM shops WHERE id = 7"); });
    EXPECT_EQ(countOf(database, "SELECT COUNT(*) FROM shop_changes"), 1);
}

TEST_P(SchemaMigrationsTest, ADatabaseOfANewerServerIsRefusedAndLeftAsItIs) {
    const TestDatabase scratch(GetParam());
    Database database(scratch.url(), 1);
    migrate(database, 1000);
    // One past the last step is the smallest version this program does not know, so it tests the
    // very edge of the check.
    const std::int64_t newer = schemaSteps().back().version + 1;
    database.write([&](SqlConnection& sql) {
        sql.exec("INSERT INTO schema_versions (version, applied_ms) VALUES (?, ?)", {newer, std::int64_t{1}});
    });
    EXPECT_THROW(migrate(database, 2000), SqlError);
    // The highest version is still the foreign one, so the refused call neither removed the note
    // nor wrote over it.
    EXPECT_EQ(countOf(database, "SELECT MAX(version) FROM schema_versions"), newer);
}

// Asks the database for its plan of each query and looks for the expected index by name. The
// queries are copies with fixed values, so a query changed in the server has to be changed here
// too.
TEST_P(SchemaMigrationsTest, EveryLookUpOfTheServerHasItsIndex) {
    // A pull reads a shop's changes after its cursor; a number given back is found by its series.
    const TestDatabase scratch(GetParam());
    Database database(scratch.url(), 1);
    migrate(database, 1000);
    // Both prefixes make the database describe the query without running it. SQLite's plain
    // EXPLAIN would list bytecode, so it needs the longer form.
    const std::string plan = GetParam() == Backend::sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ";
    struct LookUp {
        const char* sql;
        const char* index;
    };
    // Each query stands beside the index that must serve it. An index may appear twice, as
    // qr_orders_live does, once for the first page and once for the page below an id.
    const LookUp lookUps[] = {
        {"SELECT entity, id FROM records WHERE shop_id = 1 AND seq > 5 ORDER BY seq LIMIT 10", "records_by_change"},
        {"SELECT seq FROM bill_numbers WHERE shop_id = 1 AND year = '25-26' AND released = 1 ORDER BY seq LIMIT 1",
         "bill_numbers_released"},
        {"SELECT id FROM sessions WHERE user_id = 3", "sessions_by_user"},
        {"SELECT id FROM records WHERE shop_id = 1 AND entity = 'bill' AND (created_ms < 9 OR (created_ms = 9 AND id < 'b')) "
         "ORDER BY created_ms DESC, id DESC LIMIT 201",
         "records_by_age"},
        {"SELECT id, kind, payload FROM print_jobs WHERE shop_id = 1 AND printed_ms IS NULL ORDER BY id LIMIT 50",
         "print_jobs_waiting"},
        {"SELECT id FROM qr_orders WHERE shop_id = 1 AND live = 1 ORDER BY id DESC LIMIT 300", "qr_orders_live"},
        {"SELECT id FROM qr_visits WHERE shop_id = 1 AND table_key = 't4' AND is_open = 1", "qr_visits_open"},
        {"SELECT id FROM qr_orders WHERE shop_id = 1 AND visit_id = 3", "qr_orders_by_visit"},
        {"SELECT id FROM qr_orders WHERE shop_id = 1 AND live = 1 AND id < 700 ORDER BY id DESC LIMIT 300", "qr_orders_live"},
        {"SELECT id, product_name FROM stock_floors WHERE shop_id = 1 AND created_ms >= 9 ORDER BY created_ms DESC, id DESC LIMIT 20",
         "stock_floors_by_time"},
    };
    for (const LookUp& lookUp : lookUps) {
        // Names the query in the failure message, as all of them share one expectation.
        SCOPED_TRACE(lookUp.sql);
        std::string steps;
        // SET LOCAL lasts until the transaction ends, so the setting and the EXPLAIN have to share
        // this one read.
        database.read([&](SqlConnection& sql) {
            // PostgreSQL plans a scan of a table it thinks small; a plan for a large one is asked for.
            if (GetParam() == Backend::postgres) sql.exec("SET LOCAL enable_seqscan = off");
            // SQLite's plan has four columns with the description in the last, index 3; PostgreSQL
            // gives one text column, index 0. The lines are joined because the index may be named
            // in any of them.
            for (const SqlRow& row : sql.exec(plan + lookUp.sql)) steps += row.text(GetParam() == Backend::sqlite ? 3 : 0) + "\n";
        });
        EXPECT_NE(steps.find(lookUp.index), std::string::npos) << steps;
    }
}

TEST(SqliteDatabaseTest, KeepsItsFileInWalModeWithFullSync) {
    const TestDatabase scratch(Backend::sqlite);
    Database database(scratch.url(), 1);
    // Both settings are read over a connection that Database opened itself, so this checks what
    // the server gets and not what a test set up. No schema is needed for it.
    database.withConnection([](SqlConnection& sql) {
        EXPECT_EQ(sql.exec("PRAGMA journal_mode").front().text(0), "wal");
        EXPECT_EQ(sql.exec("PRAGMA synchronous").front().integer(0), 2);  // FULL
    });
}

// A full disk must come out as its own kind of error, and the transaction it struck must leave
// nothing behind.
TEST(SqliteDatabaseTest, AWriteThatFindsTheDiskFullIsRefusedAsSuchAndLeavesTheDatabaseWhole) {
    const TestDatabase scratch(Backend::sqlite);
    Database database(scratch.url(), 1);
    migrate(database, 1000);
    database.write([](SqlConnection& sql) {
        sql.exec("INSERT INTO shops (id, name, created_ms) VALUES (1, 'Kirana', 1)");
    });
    // The file may not grow: as a disk with no byte free leaves it.
    database.withConnection([](SqlConnection& sql) { sql.exec("PRAGMA max_page_count = 1"); });
    // SQLite does not set the limit below the file's present size, so a limit of 1 means no
    // further page. The limit belongs to the connection and not to the file, so the write has to
    // go over the connection that set it.
    try {
        database.write([](SqlConnection& sql) {
            // 2000 names of 200 characters are 400,000 bytes, far more than the free room in the
            // pages already there, so the limit is met inside the loop.
            for (int i = 0; i < 2000; ++i)
                sql.exec("INSERT INTO shops (id, name, created_ms) VALUES (?, ?, 1)", {std::int64_t{i + 10}, std::string(200, 'x')});
        });
        FAIL() << "the write was taken";
    } catch (const SqlError& error) {
        EXPECT_EQ(error.kind(), SqlError::Kind::full) << error.what();
    }
    std::int64_t shops = 0;
    database.read([&](SqlConnection& sql) {
        shops = sql.exec("SELECT COUNT(*) FROM shops").front().integer(0);
        EXPECT_EQ(sql.exec("PRAGMA integrity_check").front().text(0), "ok");
    });
    // The first shop is still there and none of the rows inserted before the failure is, so the
    // transaction was undone as a whole.
    EXPECT_EQ(shops, 1);
}

// Names each instance after its backend, so a failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaMigrationsTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
