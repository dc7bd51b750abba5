// The floor exchanged with other counters: the section sent, the guard against stale sections,
// the stamps a pull leaves, two counters that keep sending each other their floors, and a merge
// that touches only the session that changed.
#include "features/restaurant/data/restaurant_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "core/sync/change_stamp.h"
#include "features/restaurant/data/waiter_billing.h"
#include "features/restaurant/domain/table_json.h"
#include "tests/support/fake_clock.h"
#include "tests/support/floor_counter.h"
#include "tests/support/synced_stowbox.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

using Counter = test::FloorCounter;

TableSession openSession(const char* id, const char* table, std::int64_t openedMs) {
    return {.id = id, .tableId = table, .openedAt = QDateTime::fromMSecsSinceEpoch(openedMs),
            .updatedAt = QDateTime::fromMSecsSinceEpoch(openedMs)};
}

Json sectionOf(const QList<TableSession>& sessions, std::optional<std::int64_t> updatedMs) {
    Json section = {{"sessions", Json::array()}};
    for (const TableSession& s : sessions) section["sessions"].push_back(tableSessionToJson(s));
    if (updatedMs) section["updated_at_ms"] = *updatedMs;
    return section;
}

TEST(RestaurantSyncSectionTest, TheSectionCarriesTheFloorAndItsTime) {
    Counter here;
    here.store.ensureSeeded();
    here.db.clock.setNowMs(5000);
    here.store.saveSessions({openSession("s1", "tbl_1", 1000)});
    here.store.setWaiterCanBill(false);
    const Json section = here.store.syncPayload();
    EXPECT_EQ(section["tables"].size(), 12u);
    EXPECT_EQ(section["sessions"][0]["id"], "s1");
    EXPECT_EQ(section["waiter_can_bill"], false);
    EXPECT_EQ(section["updated_at_ms"], 5000);
    std::vector<std::string> keys;
    for (const auto& [key, value] : section.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"tables", "sessions", "waiter_can_bill", "updated_at_ms"}));
}

TEST(RestaurantSyncSectionTest, AStaleSectionIsRefusedOnlyOnceOrdersWereTakenHere) {
    for (const bool ordersHere : {true, false}) {
        SCOPED_TRACE(ordersHere ? "orders here" : "no orders here");
        Counter here;
        TableSession local = openSession("mine", "tbl_1", 1000);
        if (ordersHere) local.lines = {TableOrderLine{.lineId = "l", .quantity = 1}};
        here.db.clock.setNowMs(5000);
        here.store.saveTables({DiningTable{.id = "tbl_1", .label = "T1"}});
        here.store.saveSessions({local});
        Json section = sectionOf({openSession("theirs", "tbl_2", 2000)}, 4000);
        section["waiter_can_bill"] = false;
        EXPECT_EQ(here.store.applySyncPull(section), !ordersHere);
        EXPECT_EQ(here.store.loadSessions().size(), ordersHere ? 1 : 2);
        EXPECT_EQ(WaiterBilling::enabled(here.db.settings), ordersHere);
        // A stamp never moves back: the floor here stays dated 5000 either way.
        EXPECT_EQ(here.stamp("tables"), 5000);
        EXPECT_EQ(here.stamp("sessions"), 5000);
    }
}

TEST(RestaurantSyncSectionTest, StampsFollowOnlyANewerSection) {
    Counter here;
    EXPECT_TRUE(here.store.applySyncPull(sectionOf({openSession("a", "tbl_1", 1000)}, std::nullopt)));
    EXPECT_EQ(here.stamp("tables"), 0);  // no time given, none written

    // The waiter-billing switch alone is news that open screens follow.
    EXPECT_TRUE(here.store.applySyncPull({{"waiter_can_bill", false}, {"updated_at_ms", 7000.9}}));
    EXPECT_FALSE(WaiterBilling::enabled(here.db.settings));
    EXPECT_FALSE(WaiterBilling::listenable().value());
    EXPECT_EQ(here.stamp("tables"), 7000);
    EXPECT_EQ(here.stamp("sessions"), 7000);
}

// A counter whose clock says 2100 sends its floor stamped 2100. Taken as it stands, it would date
// this floor and the mark of the next pull past every real change to come, and the stale-section
// guard would refuse every real section from then on.
TEST(RestaurantSyncSectionTest, ASectionStampedYearsAheadDoesNotShutOutTheRealOnesAfterIt) {
    constexpr std::int64_t kYear2100 = 4'102'444'800'000;
    Counter here;
    const std::int64_t now = here.db.clock.nowMs();
    TableSession local = openSession("mine", "tbl_1", now - 60'000);
    local.lines = {TableOrderLine{.lineId = "l", .quantity = 1}};
    here.store.saveSessions({local});

    EXPECT_TRUE(here.store.applySyncPull(sectionOf({openSession("ahead", "tbl_2", now)}, kYear2100)));
    EXPECT_EQ(here.stamp("tables"), now + kPeerClockAheadMs);
    EXPECT_EQ(here.stamp("sessions"), now + kPeerClockAheadMs);
    EXPECT_EQ(here.store.pullSinceMs(), now + kPeerClockAheadMs);

    here.db.clock.advance(kPeerClockAheadMs + 1'000);
    const std::int64_t later = here.db.clock.nowMs();
    EXPECT_TRUE(here.store.applySyncPull(sectionOf({openSession("real", "tbl_3", later)}, later)));
    QSet<QString> ids;
    for (const TableSession& s : here.store.loadSessions()) ids.insert(s.id);
    EXPECT_EQ(ids, (QSet<QString>{"mine", "ahead", "real"}));
    EXPECT_EQ(here.store.pullSinceMs(), later);
}

// A session stamped years ahead by another counter's clock is taken where none is held, but its
// stamp counts for nothing: a change made here wins over it, however often it is sent again.
TEST(RestaurantSyncSectionTest, ASessionStampedYearsAheadDoesNotFreezeThatSession) {
    constexpr std::int64_t kYear2100 = 4'102'444'800'000;
    Counter here;
    const std::int64_t now = here.db.clock.nowMs();
    TableSession ahead = openSession("s1", "tbl_1", now);
    ahead.updatedAt = QDateTime::fromMSecsSinceEpoch(kYear2100);
    ahead.lines = {TableOrderLine{.lineId = "theirs", .quantity = 1}};
    EXPECT_TRUE(here.store.applySyncPull(sectionOf({ahead}, now)));
    ASSERT_EQ(here.store.loadSessions().size(), 1);

    here.db.clock.advance(1'000);
    TableSession mine = here.store.loadSessions().front();
    mine.lines.append(TableOrderLine{.lineId = "mine", .quantity = 2});
    mine.updatedAt = QDateTime::fromMSecsSinceEpoch(here.db.clock.nowMs());
    here.store.saveSessions({mine});

    // The other counter sends its copy again, still stamped 2100.
    EXPECT_FALSE(here.store.applySyncPull(sectionOf({ahead}, here.db.clock.nowMs())));
    ASSERT_EQ(here.store.loadSessions().size(), 1);
    EXPECT_EQ(here.store.loadSessions().front().lines.size(), 2);
}

TEST(RestaurantSyncSectionTest, AMergeThatChangesNothingWritesNothing) {
    Counter here;
    here.store.ensureSeeded();
    here.store.saveSessions({openSession("a", "tbl_1", 1000)});
    const Json own = here.store.syncPayload();
    const std::uint64_t revision = here.store.mergeRevision();
    EXPECT_FALSE(here.store.applySyncPull(own));
    EXPECT_FALSE(here.store.applySyncPull({{"tables", Json::array()}, {"sessions", Json::array()}}));
    EXPECT_EQ(here.store.mergeRevision(), revision);
}

TEST(RestaurantSyncSectionTest, AnUnreadableRecordFailsTheMergeAfterTheSessionsWereStored) {
    Counter here;
    const Json section = {{"sessions", {tableSessionToJson(openSession("a", "tbl_1", 1000))}},
                          {"tables", {{{"id", "t"}, {"label", 9}}}},
                          {"updated_at_ms", 9000}};
    EXPECT_THROW(here.store.applySyncPull(section), RestaurantJsonError);
    EXPECT_EQ(here.store.loadSessions().size(), 1);
    EXPECT_EQ(here.stamp("sessions"), 0);
}

// Each counter opens its own session on the same table before hearing of the other's; then both
// keep sending their floors to each other, as the live push and the floor pull do every second.
TEST(RestaurantSyncSectionTest, TwoCountersExchangingTheirFloorsEndEqualWithNothingTwice) {
    Counter a, b;
    for (Counter* c : {&a, &b}) {
        c->store.ensureSeeded();
        c->db.clock.setNowMs(1'700'000'000'000);
    }
    TableSession onA = openSession("sa", "tbl_1", 1'700'000'000'000);
    onA.lines = {TableOrderLine{.lineId = "la", .quantity = 2}};
    onA.kots = {KotTicket{.id = "ka", .kotNumber = 1}};
    TableSession onB = openSession("sb", "tbl_1", 1'700'000'005'000);
    onB.lines = {TableOrderLine{.lineId = "lb", .quantity = 1}};
    onB.kots = {KotTicket{.id = "kb", .kotNumber = 1}};
    a.store.saveSessions({onA});
    b.store.saveSessions({onB});

    for (int round = 0; round < 100; ++round) {
        a.db.clock.advance(1000);
        b.db.clock.advance(1000);
        const Json fromA = a.store.syncPayload();
        const Json fromB = b.store.syncPayload();
        b.store.applySyncPull(fromA);
        a.store.applySyncPull(fromB);
    }
    const QList<TableSession> sessionsA = a.store.loadSessions();
    EXPECT_EQ(sessionsA, b.store.loadSessions());
    EXPECT_EQ(a.store.loadTables(), b.store.loadTables());
    ASSERT_EQ(sessionsA.size(), 1);
    QSet<QString> lines, kots;
    for (const TableOrderLine& line : sessionsA[0].lines) lines.insert(line.lineId);
    for (const KotTicket& ticket : sessionsA[0].kots) kots.insert(ticket.id);
    EXPECT_EQ(lines, (QSet<QString>{"la", "lb"}));
    EXPECT_EQ(kots, (QSet<QString>{"ka", "kb"}));
    EXPECT_EQ(sessionsA[0].lines.size(), 2);
    EXPECT_EQ(sessionsA[0].kots.size(), 2);
    EXPECT_EQ(sessionsA[0].id, "sa");
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

// A counter with two months of bills kept by day and ten running tables: another counter's
// change of one session, sent alone as the server now sends it or inside the whole floor as an
// older server does, is merged into that session alone.
TEST(RestaurantSyncSectionTest, AMergeOfOneChangedSessionWritesOnlyThatSession) {
    QTemporaryDir folder;
    test::SyncedStowbox synced(folder.path());
    test::FakeClock& clock = synced.clock;
    SyncMeta& meta = synced.meta;
    RestaurantStore store{synced.restaurantBoxes(), meta, clock, {}};
    store.ensureSeeded();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
    QList<TableSession> sessions;
    for (int n = 0; n < 1500; ++n) {
        TableSession billed = openSession("", "tbl_2", 0);
        billed.id = QStringLiteral("old-%1").arg(n);
        billed.tableId = QStringLiteral("tbl_%1").arg(n % 12 + 1);
        billed.openedAt = billed.updatedAt = now.addSecs(-2 * 86400 - n * 3600);
        billed.closedAt = billed.updatedAt;
        billed.status = TableSessionStatus::billed;
        billed.billId = QStringLiteral("b%1").arg(n);
        billed.lines = {TableOrderLine{.lineId = "l", .name = "Dal makhani", .price = 220, .quantity = 2}};
        sessions.append(billed);
    }
    for (int n = 0; n < 10; ++n)
        sessions.append({.id = QStringLiteral("run-%1").arg(n), .tableId = QStringLiteral("tbl_%1").arg(n + 1),
                         .openedAt = now, .updatedAt = now});
    store.saveSessions(sessions);
    meta.setLastPushMs(clock.nowMs());
    ASSERT_TRUE(store.retireEndedSessions());
    const QList<TableSession> floor = store.loadSessions();
    ASSERT_LT(floor.size(), 30);

    Json whole = {{"tables", store.syncPayload()["tables"]}, {"sessions", Json::array()}};
    for (const TableSession& s : sessions) whole["sessions"].push_back(tableSessionToJson(s));
    for (const bool wholeFloor : {false, true}) {
        SCOPED_TRACE(wholeFloor ? "the whole floor" : "what changed");
        clock.advance(60'000);
        TableSession changed = sessions[1500 + 3];
        changed.guestCount += 1;
        changed.updatedAt = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
        sessions[1500 + 3] = changed;
        Json section = wholeFloor ? whole : Json{{"sessions", Json::array()}};
        if (wholeFloor) section["sessions"][1500 + 3] = tableSessionToJson(changed);
        else section["sessions"].push_back(tableSessionToJson(changed));
        section["updated_at_ms"] = clock.nowMs();

        qint64 before = 0;
        for (const QFileInfo& file : QDir(folder.path()).entryInfoList(QDir::Files)) before += file.size();
        EXPECT_TRUE(store.applySyncPull(section));
        qint64 after = 0;
        for (const QFileInfo& file : QDir(folder.path()).entryInfoList(QDir::Files)) after += file.size();
        EXPECT_LT(after - before, 3'000);
        const QList<TableSession> merged = store.loadSessions();
        EXPECT_EQ(merged.size(), floor.size());
        EXPECT_EQ(*std::ranges::find(merged, changed.id, &TableSession::id), changed);
        EXPECT_EQ(store.sessionsFor(now.addDays(-70), now).size(), sessions.size());
        EXPECT_EQ(store.pullSinceMs(), clock.nowMs());
    }
}

}  // namespace
}  // namespace morvane
