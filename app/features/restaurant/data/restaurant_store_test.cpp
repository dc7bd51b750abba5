// The stored floor: seeding, reading what damage left, stamps and sync requests of saves.
#include "features/restaurant/data/restaurant_store.h"

#include <gtest/gtest.h>

#include "core/data/stored_fields.h"
#include "features/restaurant/data/waiter_billing.h"
#include "tests/support/synced_stowbox.h"

namespace morvane {
namespace {

class RestaurantStoreTest : public ::testing::Test {
protected:
    void storeText(const char* key, const char* text) { db.settings.put(key, storedText(QString::fromUtf8(text))); }
    std::int64_t stamp(const char* part) { return db.meta.updatedAt("restaurant", part); }

    test::SyncedStowbox db;
    int syncRequests = 0;
    RestaurantStore store{db.settings, db.meta, db.clock, [this] { ++syncRequests; }};
};

TEST_F(RestaurantStoreTest, AFreshFloorIsSeededWithTwelveTablesWithoutAStamp) {
    store.ensureSeeded();
    const QList<DiningTable> tables = store.loadTables();
    ASSERT_EQ(tables.size(), 12);
    const int capacities[] = {2, 2, 2, 2, 4, 4, 4, 4, 6, 6, 6, 6};
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(tables[n - 1], (DiningTable{.id = QStringLiteral("tbl_%1").arg(n), .label = QStringLiteral("T%1").arg(n),
                                              .capacity = capacities[n - 1], .sortOrder = n}));
    }
    EXPECT_EQ(db.settings.get(RestaurantStore::kSeededKey), stowbox::Value(true));
    EXPECT_EQ(stamp("tables"), 0);
    EXPECT_EQ(syncRequests, 0);
}

TEST_F(RestaurantStoreTest, TheSeedRunsAgainWhenTheStoredTablesReadEmpty) {
    for (const char* stored : {"", "{}", "[not json", "[]"}) {
        SCOPED_TRACE(stored);
        db.settings.put(RestaurantStore::kSeededKey, true);
        storeText(RestaurantStore::kTablesKey, stored);
        store.ensureSeeded();
        EXPECT_EQ(store.loadTables().size(), 12);
    }
    storeText(RestaurantStore::kTablesKey, R"([{"id":"a","label":"A","sortOrder":2}])");
    store.ensureSeeded();
    EXPECT_EQ(store.loadTables().size(), 1);  // tables there, even unflagged, are kept
}

TEST_F(RestaurantStoreTest, LoadsSortTablesAndSkipOnlyTheRecordsThatCannotBeRead) {
    storeText(RestaurantStore::kTablesKey,
              R"([{"id":"b","label":"B","sortOrder":2},{"id":"x","label":7},{"id":"a","label":"A","sortOrder":1}])");
    const QList<DiningTable> tables = store.loadTables();
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[0].id, "a");
    EXPECT_EQ(tables[1].id, "b");

    storeText(RestaurantStore::kSessionsKey, R"([{"id":"s1"},{"id":"s2","guestCount":"two"},{"id":"s3"},5])");
    const QList<TableSession> sessions = store.loadSessions();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0].id, "s1");
    EXPECT_EQ(sessions[1].id, "s3");

    storeText(RestaurantStore::kSessionsKey, R"({"id":"s1"})");
    EXPECT_TRUE(store.loadSessions().isEmpty());
}

TEST_F(RestaurantStoreTest, SavesStampAndAskForSyncAsTheirPartNeeds) {
    struct Case {
        const char* name;
        std::function<void(RestaurantStore&)> save;
        bool tablesStamped, sessionsStamped;
        int requests;
    };
    const Case cases[] = {
        {"tables with sync", [](auto& s) { s.saveTables({DiningTable{.id = "t"}}); }, true, false, 1},
        {"tables without sync", [](auto& s) { s.saveTables({DiningTable{.id = "t"}}, false); }, false, false, 0},
        {"sessions with sync", [](auto& s) { s.saveSessions({TableSession{.id = "s"}}); }, false, true, 1},
        {"sessions without sync", [](auto& s) { s.saveSessions({TableSession{.id = "s"}}, false); }, false, true, 0},
        {"waiter switch", [](auto& s) { s.setWaiterCanBill(false); }, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SyncedStowbox fresh;
        int requests = 0;
        RestaurantStore s{fresh.settings, fresh.meta, fresh.clock, [&] { ++requests; }};
        c.save(s);
        EXPECT_EQ(fresh.meta.updatedAt("restaurant", "tables") > 0, c.tablesStamped);
        EXPECT_EQ(fresh.meta.updatedAt("restaurant", "sessions") > 0, c.sessionsStamped);
        EXPECT_EQ(requests, c.requests);
    }
}

TEST_F(RestaurantStoreTest, ClearAllTakesTheWaiterSwitchAlong) {
    store.ensureSeeded();
    store.saveSessions({TableSession{.id = "s"}});
    store.setWaiterCanBill(false);
    store.clearAll();
    EXPECT_TRUE(store.loadTables().isEmpty());
    EXPECT_TRUE(store.loadSessions().isEmpty());
    EXPECT_FALSE(db.settings.containsKey(RestaurantStore::kSeededKey));
    EXPECT_TRUE(WaiterBilling::enabled(db.settings));
}

}  // namespace
}  // namespace morvane
