// A kill between a change's table write and its session write left the floor's tables one change
// ahead of its sessions: a merge cut there showed T8 on the kept session while T8's own session,
// never merged, still held it, and a table opened there pointed at a session that was never saved.
#include "features/restaurant/domain/floor_links.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// A table whose label equals its id, with no link when `session` is null.
DiningTable table(const char* id, TableStatus status = TableStatus::available, const char* session = nullptr) {
    return {.id = id, .label = id, .status = status,
            .activeSessionId = session ? std::optional<QString>(session) : std::nullopt};
}

// A session that holds one order line unless `withItems` is false; the line is what makes its own
// table runningOrder instead of occupied.
TableSession session(const char* id, const char* tableId, TableSessionStatus status = TableSessionStatus::open,
                     QStringList merged = {}, bool withItems = true) {
    TableSession s{.id = id, .tableId = tableId, .status = status, .mergedTableIds = std::move(merged)};
    if (withItems) s.lines = {TableOrderLine{.lineId = "l", .productId = "tea", .quantity = 1}};
    return s;
}

struct Case {
    const char* name;
    QList<DiningTable> tables;
    QList<TableSession> sessions;
    QList<DiningTable> expected;
};

// Each case gives the floor as a stop left it and the tables expected after the repair. In the
// first, t8 points at "kept", yet s8 is open on t8, so t8 moves to s8 and, as s8 has items,
// becomes runningOrder; t11 already points at its holder and is left alone. In the merged case t1
// leaves the cancelled "old" for s9, which lists it as merged, and is occupied although s9 has
// items, since only a session's own table shows a running order.
TEST(FloorLinksTest, TheOpenSessionsStandForTheFloor) {
    const QList<Case> cases = {
        {"a merge cut after its tables: T8 back on its own open session",
         {table("t8", TableStatus::occupied, "kept"), table("t11", TableStatus::runningOrder, "kept")},
         {session("kept", "t11"), session("s8", "t8")},
         {table("t8", TableStatus::runningOrder, "s8"), table("t11", TableStatus::runningOrder, "kept")}},
        {"a table opened on a session never saved is free",
         {table("t1", TableStatus::occupied, "lost")}, {}, {table("t1")}},
        {"a transfer cut after its tables: the session is back on its table, the target free",
         {table("a"), table("b", TableStatus::runningOrder, "s")},
         {session("s", "a")},
         {table("a", TableStatus::runningOrder, "s"), table("b")}},
        {"a merged table follows its open session, occupied",
         {table("t1", TableStatus::occupied, "old"), table("t4", TableStatus::occupied, "s9"),
          table("t9", TableStatus::runningOrder, "s9")},
         {session("old", "t1", TableSessionStatus::cancelled), session("s9", "t9", TableSessionStatus::open, {"t4", "t1"})},
         {table("t1", TableStatus::occupied, "s9"), table("t4", TableStatus::occupied, "s9"),
          table("t9", TableStatus::runningOrder, "s9")}},
        {"an opened table without items is occupied",
         {table("t2")}, {session("s2", "t2", TableSessionStatus::open, {}, false)},
         {table("t2", TableStatus::occupied, "s2")}},
        {"a bill with money due keeps its table; a cancelled session frees its own",
         {table("t5", TableStatus::occupied, "billed"), table("t6", TableStatus::occupied, "gone")},
         {session("billed", "t5", TableSessionStatus::billed), session("gone", "t6", TableSessionStatus::cancelled)},
         {table("t5", TableStatus::occupied, "billed"), table("t6")}},
        {"reserved and cleaning tables of no session stay so",
         {table("r", TableStatus::reserved), table("c", TableStatus::cleaning)}, {},
         {table("r", TableStatus::reserved), table("c", TableStatus::cleaning)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole tables are compared, label, capacity and order included, so a repair that touched
        // more than link and status would fail.
        EXPECT_EQ(tablesLinkedToSessions(c.tables, c.sessions), c.expected);
    }
}

}  // namespace
}  // namespace morvane
