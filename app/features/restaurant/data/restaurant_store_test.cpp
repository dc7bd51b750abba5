// The stored floor: seeding, reading what damage left, stamps and sync requests of saves, and
// a table action that writes only the session it changed however long the shop's history.
#include "features/restaurant/data/restaurant_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "core/data/stored_fields.h"
#include "features/restaurant/data/waiter_billing.h"
#include "tests/support/fake_clock.h"
#include "tests/support/synced_stowbox.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

// The members are built in the order they are declared, so db has to stand above store, whose
// constructor takes its boxes, meta and clock. A sync request of store only raises syncRequests,
// which lets a test count them.
class RestaurantStoreTest : public ::testing::Test {
protected:
    // Writes the raw text past the store's own saves, so that a test can plant damaged or unsorted
    // records.
    void storeText(const char* key, const char* text) { db.settings.put(key, storedText(QString::fromUtf8(text))); }
    std::int64_t stamp(const char* part) { return db.meta.updatedAt("restaurant", part); }

    test::SyncedStowbox db;
    int syncRequests = 0;
    RestaurantStore store{db.restaurantBoxes(), db.meta, db.clock, [this] { ++syncRequests; }};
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
        // The flag is set before each round, so the seed has to follow from what the tables read
        // as and not from a missing flag.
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
    // The number 7 as a label makes x unreadable, and b stands before a, so the expected order can
    // only come from sorting by sortOrder.
    storeText(RestaurantStore::kTablesKey,
              R"([{"id":"b","label":"B","sortOrder":2},{"id":"x","label":7},{"id":"a","label":"A","sortOrder":1}])");
    const QList<DiningTable> tables = store.loadTables();
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[0].id, "a");
    EXPECT_EQ(tables[1].id, "b");
}

TEST_F(RestaurantStoreTest, SavesStampAndAskForSyncAsTheirPartNeeds) {
    struct Case {
        const char* name;
        std::function<void(RestaurantStore&)> save;
        bool tablesStamped, sessionsStamped;
        int requests;
    };
    // The two saves differ without sync: saveTables then leaves no stamp, while saveSessions still
    // stamps its part and only drops the request. The waiter switch is dated under the sessions.
    const Case cases[] = {
        {"tables with sync", [](auto& s) { s.saveTables({DiningTable{.id = "t"}}); }, true, false, 1},
        {"tables without sync", [](auto& s) { s.saveTables({DiningTable{.id = "t"}}, false); }, false, false, 0},
        {"sessions with sync", [](auto& s) { s.saveSessions({TableSession{.id = "s"}}); }, false, true, 1},
        {"sessions without sync", [](auto& s) { s.saveSessions({TableSession{.id = "s"}}, false); }, false, true, 0},
        {"waiter switch", [](auto& s) { s.setWaiterCanBill(false); }, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stamps stay in the box, so each case needs a new one; otherwise the sessions cases would
        // still see the stamp of the tables case.
        test::SyncedStowbox fresh;
        int requests = 0;
        RestaurantStore s{fresh.restaurantBoxes(), fresh.meta, fresh.clock, [&] { ++requests; }};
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
    // The stored false is gone with the rest, and without a stored value the switch reads as on.
    EXPECT_TRUE(WaiterBilling::enabled(db.settings));
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

// The bytes of every box file, written so far, under `folder`.
qint64 folderBytes(const QString& folder) {
    // Only files directly in the folder are counted, as entryInfoList does not descend into
    // others.
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) bytes += file.size();
    return bytes;
}

TableSession billedSession(int n, const QDateTime& at) {
    TableSession s{.id = QStringLiteral("old-%1").arg(n), .tableId = QStringLiteral("tbl_%1").arg(n % 12 + 1),
                   .openedAt = at.addSecs(-3600), .updatedAt = at, .closedAt = at,
                   .status = TableSessionStatus::billed, .billId = QStringLiteral("b%1").arg(n)};
    for (int l = 0; l < 5; ++l)
        s.lines.append({.lineId = QStringLiteral("l%1").arg(l), .name = QStringLiteral("Paneer butter masala"),
                        .price = 240, .quantity = 2, .kotSentQty = 2});
    return s;
}

// A floor of twelve tables and one running session beside 2,000 sessions of the past weeks.
struct BusyFloor {
    // folder is declared first, so its path exists before synced is built on it; clock and meta
    // refer into synced and store uses all three, so this order of members must stay.
    BusyFloor() : synced(folder.path()) {
        store.ensureSeeded();
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
        QList<TableSession> sessions;
        // The bills lie 15 minutes apart, from three days back for n = 0 to nearly 24 days back
        // for n = 1999.
        for (int n = 0; n < 2000; ++n) sessions.append(billedSession(n, now.addSecs(-3 * 86400 - n * 900)));
        sessions.append({.id = "running", .tableId = "tbl_1", .openedAt = now, .updatedAt = now});
        store.saveSessions(sessions);
        meta.setLastPushMs(clock.nowMs());  // all of it reached the server
        // Moves past the push mark, so a change made by a test is dated at least a second after
        // it.
        clock.advance(1000);
    }

    QTemporaryDir folder;
    test::SyncedStowbox synced;
    test::FakeClock& clock = synced.clock;
    SyncMeta& meta = synced.meta;
    RestaurantStore store{synced.restaurantBoxes(), meta, clock, {}};
};

TEST(RestaurantStoreHistoryTest, ATableActionWritesOnlyTheSessionItChanged) {
    BusyFloor floor;
    ASSERT_TRUE(floor.store.retireEndedSessions());
    QList<TableSession> sessions = floor.store.loadSessions();
    ASSERT_LE(sessions.size(), 13);  // the running one and each table's last bill

    // Measured after retireEndedSessions, whose own writes would otherwise count against the table
    // action.
    const qint64 before = folderBytes(floor.folder.path());
    const auto running = std::ranges::find(sessions, QStringLiteral("running"), &TableSession::id);
    ASSERT_NE(running, sessions.end());
    running->guestCount = 5;
    floor.store.saveTables(floor.store.loadTables());
    floor.store.saveSessions(sessions);
    // One session's record and the stamps; the floor's history is not written again.
    EXPECT_LT(folderBytes(floor.folder.path()) - before, 4'000);

    const nlohmann::ordered_json pushed = floor.store.syncPayload(floor.meta.lastPushMs());
    ASSERT_EQ(pushed["sessions"].size(), 1u);
    EXPECT_EQ(pushed["sessions"][0]["id"], "running");
}

TEST(RestaurantStoreHistoryTest, SessionsThatLeftTheFloorStillCountInTheirPeriod) {
    BusyFloor floor;
    // One second later than the time the old bills were dated from, as BusyFloor advanced the
    // clock; the loop below takes that second off again.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(floor.clock.nowMs());
    // Open for three days, its first ticket in the period of a report that ends before its bill.
    TableSession longStay = billedSession(9999, now.addDays(-10));
    longStay.id = "long-stay";
    // Opened 13 days back and billed 10 days back: the window from 14 to 12 days back holds the
    // opening and the ticket but not the bill.
    longStay.openedAt = now.addDays(-13);
    longStay.kots = {KotTicket{.id = "k", .kotNumber = 1, .createdAt = now.addDays(-13)}};
    QList<TableSession> sessions = floor.store.loadSessions();
    sessions.append(longStay);
    floor.store.saveSessions(sessions);
    floor.meta.setLastPushMs(floor.clock.nowMs());
    ASSERT_TRUE(floor.store.retireEndedSessions());
    ASSERT_FALSE(floor.store.loadSessions().contains(longStay));

    QSet<QString> counted;
    const QDateTime from = now.addDays(-14), to = now.addDays(-12);
    for (const TableSession& s : floor.store.sessionsFor(from, to)) {
        EXPECT_FALSE(counted.contains(s.id)) << "counted twice: " << s.id.toStdString();
        counted.insert(s.id);
    }
    EXPECT_TRUE(counted.contains("long-stay"));
    qsizetype endedInPeriod = 0;
    for (int n = 0; n < 2000; ++n) {
        const QDateTime closed = now.addMSecs(-1000).addSecs(-3 * 86400 - n * 900);
        // The start is included, the end is not. With days of 24 hours this takes n = 864 to 1055,
        // which is 192 sessions.
        if (closed >= from && closed < to) {
            ++endedInPeriod;
            EXPECT_TRUE(counted.contains(QStringLiteral("old-%1").arg(n))) << n;
        }
    }
    // Without this lower bound, a window that missed the old bills would pass with none of them
    // checked.
    EXPECT_GT(endedInPeriod, 100);
    // The same session found by id around its bill's day.
    EXPECT_EQ(floor.store.sessionById("long-stay", now.addDays(-10).date()), longStay);
}

}  // namespace
}  // namespace morvane
