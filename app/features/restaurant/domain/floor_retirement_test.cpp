// Which ended sessions leave the open floor: only those a day and more behind, that no table holds
// and that the floor's own look-ups no longer need.
#include "features/restaurant/domain/floor_retirement.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

const QDateTime kNoon(QDate(2026, 12, 18), QTime(12, 0));

TableSession ended(const char* id, const char* table, int daysAgo, TableSessionStatus status = TableSessionStatus::billed) {
    const QDateTime at = kNoon.addDays(-daysAgo);
    return {.id = id, .tableId = table, .openedAt = at.addSecs(-3600), .updatedAt = at, .closedAt = at, .status = status};
}

TEST(FloorRetirementTest, OnlySessionsNoLookUpNeedsLeaveTheFloor) {
    TableSession open = ended("open", "t1", 9, TableSessionStatus::open);
    open.closedAt.reset();
    TableSession mergedOld = ended("merged-old", "t5", 8);
    mergedOld.mergedTableIds = {"t6"};
    TableSession noClosing = ended("no-closing", "t7", 6, TableSessionStatus::cancelled);
    noClosing.closedAt.reset();
    const QList<TableSession> floor = {
        open,
        ended("yesterday", "t8", 1),
        ended("two-days", "t2", 2),          // t2's latest billed is "t2-newer"
        ended("t2-newer", "t2", 2),          // later change on the same day
        ended("linked", "t3", 5),            // t3 still holds it: a due is open
        ended("t4-latest", "t4", 7),         // the only billed one of t4
        ended("cancelled", "t4", 3, TableSessionStatus::cancelled),
        mergedOld,
        ended("t5-newer", "t5", 4),          // t5's latest, but t6's latest is still merged-old
        noClosing,                           // ended by its last change, six days ago
        ended("unpushed", "t9", 9, TableSessionStatus::cancelled),
    };
    QList<TableSession> shifted = floor;
    shifted[3].updatedAt = shifted[3].updatedAt.addSecs(60);
    shifted[3].closedAt = shifted[3].updatedAt;
    const QList<DiningTable> tables = {{.id = "t3", .status = TableStatus::occupied, .activeSessionId = "linked"}};
    const QSet<QString> leaving = sessionsLeavingFloor(shifted, tables, kNoon.date(),
                                                       [](const TableSession& s) { return s.id != "unpushed"; });
    EXPECT_EQ(leaving, (QSet<QString>{"two-days", "cancelled", "no-closing"}));
}

TEST(FloorRetirementTest, ASessionEndsOnItsClosingDayElseOnItsLastChange) {
    TableSession session = ended("s", "t1", 3);
    EXPECT_EQ(endedDay(session), kNoon.date().addDays(-3));
    session.closedAt.reset();
    session.updatedAt = kNoon.addDays(-5);
    EXPECT_EQ(endedDay(session), kNoon.date().addDays(-5));
}

}  // namespace
}  // namespace morvane
