// The floor's one owner: the first load, events that follow each other closely, and another
// counter's floor merged in between two changes made here.
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/domain/table_json.h"
#include "tests/support/synced_stowbox.h"

namespace morvane {
namespace {

// Members are built in the order written: the store needs the boxes and the clock, and the bloc
// needs the store and the audit log, so the bloc comes after them.
class RestaurantBlocTest : public ::testing::Test {
protected:
    // Reads the store rather than the bloc, so a test sees what was really saved. The pointer
    // leads into m_sessions, which the next call replaces: use it before asking again.
    const TableSession* storedSession(const QString& id) {
        for (const TableSession& s : (m_sessions = store.loadSessions()))
            if (s.id == id) return &s;
        return nullptr;
    }

    test::SyncedStowbox db;
    int syncRequests = 0;
    // Counts the store's requests for a sync; a save told not to schedule one leaves the count
    // alone.
    RestaurantStore store{db.restaurantBoxes(), db.meta, db.clock, [this] { ++syncRequests; }};
    RestaurantAuditLog audit{db.settings, db.clock, [] { return QStringLiteral("ravi"); }};
    int ids = 0;
    // Predictable ids in place of random UUIDs: the first id drawn is "id-1", which the tests use
    // to find the first session opened.
    RestaurantBloc bloc{{.store = store, .audit = audit, .clock = db.clock,
                         .newId = [this] { return QStringLiteral("id-%1").arg(++ids); }}};
    QList<TableSession> m_sessions;
};

TEST_F(RestaurantBlocTest, TheFirstLoadSeedsTheFloor) {
    int changes = 0;
    QObject::connect(&bloc, &RestaurantBloc::stateChanged, [&] { ++changes; });
    bloc.add(LoadRestaurantFloor{});
    EXPECT_TRUE(bloc.state().loaded);
    EXPECT_EQ(bloc.state().tables.size(), 12);
    EXPECT_TRUE(bloc.state().sessions.isEmpty());
    // Tables, sessions and the loaded flag are set on one state and emitted together, and the QR
    // sync that the load queues behind itself changes nothing here.
    EXPECT_EQ(changes, 1);
    bloc.add(LoadRestaurantFloor{});
    EXPECT_EQ(changes, 1);  // the same floor again tells nobody
}

TEST_F(RestaurantBlocTest, ALoadThatFindsDuplicateTablesSavesTheShorterListOnce) {
    // "T5" and "Table 5" count as the same table, so the load keeps one of the two. Saving them
    // with false requests no sync, which leaves the single request counted below to the load's own
    // save.
    store.saveTables({DiningTable{.id = "tbl_5", .label = "T5", .sortOrder = 5},
                      DiningTable{.id = "x", .label = "Table 5", .sortOrder = 9, .floorId = "indoor"}},
                     false);
    bloc.add(LoadRestaurantFloor{});
    ASSERT_EQ(bloc.state().tables.size(), 1);
    EXPECT_EQ(store.loadTables(), bloc.state().tables);
    EXPECT_EQ(syncRequests, 1);
}

TEST_F(RestaurantBlocTest, AChangeBeforeTheFirstLoadNeverSavesAnEmptyFloor) {
    store.ensureSeeded();
    store.saveSessions({TableSession{.id = "kept", .tableId = "tbl_9"}});
    // The bloc has not read the floor yet, so handling this event loads first: 12 seeded tables
    // and the new one make 13, and the stored session is saved back with them.
    bloc.add(AddDiningTable{"", 4, ""});
    EXPECT_EQ(store.loadTables().size(), 13);
    EXPECT_EQ(store.loadSessions().size(), 1);
}

TEST_F(RestaurantBlocTest, EventsSentBackToBackAllLand) {
    bloc.add(LoadRestaurantFloor{});
    // A listener that reacts to the new session while the first handler is still emitting.
    bool held = false;
    QObject::connect(&bloc, &RestaurantBloc::stateChanged, [&] {
        // The flag lets the pair be added once; the changes those two events make call this
        // listener again.
        if (held || !bloc.state().lastOpenedSessionId) return;
        held = true;
        // The bloc is still draining its queue, so both events only wait here and run after the
        // start has finished, before the outer add returns.
        bloc.add(HoldTableSession{*bloc.state().lastOpenedSessionId});
        bloc.add(ReserveTable{"tbl_2"});
    });
    bloc.add(StartTableSession{"tbl_1", 3, "Ravi"});
    bloc.add(AddDiningTable{"", 4, "outdoor"});
    const TableSession* session = storedSession("id-1");
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isHeld);
    const QList<DiningTable> tables = store.loadTables();
    EXPECT_EQ(tables.size(), 13);
    EXPECT_EQ(tables[0].activeSessionId, "id-1");
    EXPECT_EQ(tables[1].status, TableStatus::reserved);
    EXPECT_EQ(bloc.state().tables, tables);
    const nlohmann::ordered_json entries = audit.entries();
    ASSERT_EQ(entries.size(), 2u);
    // The newest entry comes first. The opening is logged after its state is shown, so finding it
    // older than the hold proves that the hold waited for the whole start.
    EXPECT_EQ(entries[0]["action"], "hold_session");
    EXPECT_EQ(entries[1]["action"], "open_table");
}

TEST_F(RestaurantBlocTest, AMergeBetweenTwoChangesHereSurvivesTheNextSave) {
    bloc.add(LoadRestaurantFloor{});
    bloc.add(StartTableSession{"tbl_1", 2, ""});
    // Another counter opened tbl_2; its floor arrives before this holder reloads.
    const TableSession theirs{.id = "theirs", .tableId = "tbl_2", .tableLabel = "T2",
                              .openedAt = QDateTime::fromMSecsSinceEpoch(db.clock.nowMs()),
                              .updatedAt = QDateTime::fromMSecsSinceEpoch(db.clock.nowMs())};
    // Starts from the stored table, so the other counter's version differs only in its status and
    // session.
    DiningTable tbl2 = store.loadTables()[1];
    tbl2.status = TableStatus::occupied;
    tbl2.activeSessionId = "theirs";
    ASSERT_TRUE(store.applySyncPull({{"tables", {diningTableToJson(tbl2)}}, {"sessions", {tableSessionToJson(theirs)}}}));

    // The pull went into the store without passing the bloc, whose lists still lack "theirs". The
    // changed merge revision makes it read both lists again before reserving; otherwise this save
    // would write the older lists over the merge.
    bloc.add(ReserveTable{"tbl_3"});
    EXPECT_TRUE(storedSession("id-1"));
    EXPECT_TRUE(storedSession("theirs"));
    const QList<DiningTable> tables = store.loadTables();
    EXPECT_EQ(tables[0].activeSessionId, "id-1");
    EXPECT_EQ(tables[1].activeSessionId, "theirs");
    EXPECT_EQ(tables[2].status, TableStatus::reserved);
}

TEST_F(RestaurantBlocTest, ARequestAnswersWithTheStateAfterItsEvent) {
    bloc.add(LoadRestaurantFloor{});
    const RestaurantState started = QCoro::waitFor(bloc.request(StartTableSession{"tbl_4", 2, ""}));
    EXPECT_EQ(started.lastOpenedSessionId, "id-1");
    // A refused event still counts as handled, so the request is answered, with the state
    // unchanged, rather than left waiting.
    const RestaurantState refused = QCoro::waitFor(bloc.request(StartTableSession{"tbl_4", 2, ""}));
    EXPECT_EQ(refused.sessions.size(), 1);  // the table is taken now
    EXPECT_EQ(bloc.state(), refused);
}

TEST_F(RestaurantBlocTest, AnAnswerHandedOutStaysAsItWasWhileLaterEventsChangeTheirSession) {
    bloc.add(LoadRestaurantFloor{});
    const RestaurantState opened = QCoro::waitFor(bloc.request(StartTableSession{"tbl_4", 2, ""}));
    bloc.add(ChangeWaiterGuests{"id-1", "Anil", 6});
    // The answer is a copy taken when its own event was done: it still says 2 guests after the
    // bloc has moved on to 6.
    EXPECT_EQ(opened.sessions[0].guestCount, 2);
    EXPECT_EQ(opened.sessions[0].waiterName, "");
    EXPECT_EQ(bloc.state().sessions[0].guestCount, 6);
}

}  // namespace
}  // namespace morvane
