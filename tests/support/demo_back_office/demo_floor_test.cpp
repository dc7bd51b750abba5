// Two counters' floors through the demo server: what one opens shows on the other after one floor
// pull, and a counter that sends an older copy later never undoes a newer change.
#include "tests/support/demo_back_office/demo_floor.h"

#include <gtest/gtest.h>

#include "features/restaurant/domain/table_json.h"
#include "tests/support/floor_counter.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

struct Counter : test::FloorCounter {
    Counter() { store.ensureSeeded(); }
    // The live push of this counter's floor.
    void push(Json& server) { demo::mergeFloor(server, store.syncPayload(), db.clock.nowMs()); }
    // The floor pull: whether it brought a change.
    bool pull(const Json& server) {
        const Json answer = demo::floorChangedAfter(server, db.meta.restaurantStamp());
        return !answer.empty() && store.applySyncPull(answer);
    }
    void open(const char* sessionId, const char* tableId) {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(db.clock.nowMs());
        QList<TableSession> sessions = store.loadSessions();
        sessions.append({.id = sessionId, .tableId = tableId, .openedAt = now, .updatedAt = now});
        QList<DiningTable> tables = store.loadTables();
        for (DiningTable& t : tables)
            if (t.id == tableId) t.status = TableStatus::occupied, t.activeSessionId = QString(sessionId);
        store.saveTables(tables);
        store.saveSessions(sessions);
    }
};

TEST(DemoFloorTest, ATableOpenedOnOneCounterShowsOnTheOtherAfterOneFloorPull) {
    Json server = Json::object();
    Counter a, b;
    a.db.clock.advance(1000);
    b.db.clock.advance(1000);
    a.open("s1", "tbl_3");
    a.push(server);
    ASSERT_TRUE(b.pull(server));
    ASSERT_EQ(b.store.loadSessions().size(), 1);
    EXPECT_EQ(b.store.loadTables()[2].activeSessionId, "s1");
    EXPECT_FALSE(b.pull(server));  // nothing new since: the server answers no floor
    EXPECT_TRUE(demo::floorChangedAfter(server, b.db.meta.restaurantStamp()).empty());
}

TEST(DemoFloorTest, AnOlderCopySentLaterNeverUndoesANewerChange) {
    Json server = Json::object();
    Counter a, b;
    a.open("s1", "tbl_3");
    a.push(server);
    ASSERT_TRUE(b.pull(server));
    const Json staleFromA = a.store.syncPayload();

    // B adds a guest to the session a minute later and pushes.
    b.db.clock.advance(60'000);
    QList<TableSession> sessions = b.store.loadSessions();
    sessions[0].guestCount = 5;
    sessions[0].updatedAt = QDateTime::fromMSecsSinceEpoch(b.db.clock.nowMs());
    b.store.saveSessions(sessions);
    b.push(server);

    // A's older floor arrives at the server after B's change.
    EXPECT_FALSE(demo::mergeFloor(server, staleFromA, a.db.clock.nowMs()));
    a.db.clock.advance(60'000);
    ASSERT_TRUE(a.pull(server));
    EXPECT_EQ(a.store.loadSessions()[0].guestCount, 5);
    EXPECT_FALSE(b.pull(server));
    EXPECT_EQ(b.store.loadSessions()[0].guestCount, 5);
}

TEST(DemoFloorTest, TheWaitersSwitchAndNewTablesCountAsChanges) {
    Json server = Json::object();
    EXPECT_TRUE(demo::mergeFloor(server, {{"waiter_can_bill", false}}, 500));
    EXPECT_EQ(server["updated_at_ms"], 500);
    EXPECT_FALSE(demo::mergeFloor(server, {{"waiter_can_bill", false}}, 600));
    EXPECT_TRUE(demo::mergeFloor(server, {{"tables", {{{"id", "t1"}}}}}, 400));
    EXPECT_EQ(server["updated_at_ms"], 501);  // never back
}

}  // namespace
}  // namespace morvane
