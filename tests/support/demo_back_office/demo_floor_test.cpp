// Two counters' floors through the demo server: what one opens shows on the other after one floor
// pull, a pull carries only what changed since the floor merged last, and a counter that sends an
// older copy later never undoes a newer change.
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
        last = demo::floorChangedAfter(server, store.pullSinceMs());
        return !last.empty() && store.applySyncPull(last);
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
    void addGuest(const char* sessionId) {
        QList<TableSession> sessions = store.loadSessions();
        for (TableSession& s : sessions)
            if (s.id == sessionId) ++s.guestCount, s.updatedAt = QDateTime::fromMSecsSinceEpoch(db.clock.nowMs());
        store.saveSessions(sessions);
    }
    int guestsOf(const char* sessionId) const {
        for (const TableSession& s : store.loadSessions())
            if (s.id == sessionId) return s.guestCount;
        return -1;
    }
    Json last;  // the floor the server answered last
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
    EXPECT_TRUE(demo::floorChangedAfter(server, b.store.pullSinceMs()).empty());
}

// Forty sessions on the server; one changes. The next pull of either counter carries that one
// alone, and both floors end equal.
TEST(DemoFloorTest, APullCarriesOnlyTheSessionsChangedSinceTheFloorMergedLast) {
    Json server = Json::object();
    Counter a, b;
    for (int n = 0; n < 40; ++n) {
        a.db.clock.advance(1000);
        a.open(qPrintable(QStringLiteral("s%1").arg(n)), qPrintable(QStringLiteral("tbl_%1").arg(n + 1)));
    }
    a.push(server);
    ASSERT_TRUE(b.pull(server));
    EXPECT_EQ(b.last["sessions"].size(), 40u);
    EXPECT_FALSE(a.pull(server));  // its own floor back: nothing new, but now it knows the server's stamp

    b.db.clock.setNowMs(a.db.clock.nowMs() + 5000);
    b.addGuest("s7");
    demo::mergeFloor(server, b.store.syncPayload(b.db.meta.lastPushMs()), b.db.clock.nowMs());
    a.db.clock.advance(5000);
    ASSERT_TRUE(a.pull(server));
    ASSERT_EQ(a.last["sessions"].size(), 1u);
    EXPECT_EQ(a.last["sessions"][0]["id"], "s7");
    EXPECT_EQ(a.store.loadSessions(), b.store.loadSessions());
    EXPECT_FALSE(b.pull(server) && b.last["sessions"].size() > 1);
}

// B's change reaches the server first; A changes another session a moment later, before its next
// pull. A's clock is past B's change, yet the pull still brings it.
TEST(DemoFloorTest, AChangeMadeHereAfterAnothersReachedTheServerDoesNotHideIt) {
    Json server = Json::object();
    Counter a, b;
    a.open("s1", "tbl_1");
    a.open("s2", "tbl_2");
    a.push(server);
    ASSERT_TRUE(b.pull(server));

    b.db.clock.advance(1000);
    b.addGuest("s1");
    demo::mergeFloor(server, b.store.syncPayload(), b.db.clock.nowMs());
    a.db.clock.advance(2000);
    a.addGuest("s2");  // not pushed yet
    ASSERT_TRUE(a.pull(server));
    EXPECT_EQ(a.guestsOf("s1"), b.guestsOf("s1"));
    a.push(server);
    ASSERT_TRUE(b.pull(server));
    EXPECT_EQ(b.guestsOf("s2"), a.guestsOf("s2"));
}

// A session a counter whose clock runs years ahead sent gives way to the next change of a counter
// with a true clock, on the server and on every other counter.
TEST(DemoFloorTest, ASessionStampedYearsAheadGivesWayToTheNextRealChange) {
    constexpr std::int64_t kYear2100 = 4'102'444'800'000;
    Json server = Json::object();
    Counter ahead, b, c;
    ahead.open("s1", "tbl_3");
    QList<TableSession> sessions = ahead.store.loadSessions();
    sessions[0].updatedAt = QDateTime::fromMSecsSinceEpoch(kYear2100);
    ahead.store.saveSessions(sessions);
    ahead.push(server);
    ASSERT_TRUE(b.pull(server));

    b.db.clock.advance(60'000);
    b.addGuest("s1");
    b.push(server);
    ahead.push(server);  // its copy, still stamped 2100, comes again
    c.db.clock.advance(120'000);
    ASSERT_TRUE(c.pull(server));
    EXPECT_EQ(c.guestsOf("s1"), b.guestsOf("s1"));
    b.pull(server);
    EXPECT_EQ(b.guestsOf("s1"), c.guestsOf("s1"));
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
