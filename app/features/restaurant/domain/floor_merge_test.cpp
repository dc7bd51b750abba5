// Two counters' floors made one: which copy of a session wins, how open sessions of one table
// fold, and which duplicate tables go.
#include "features/restaurant/domain/floor_merge.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Minutes are counted from one fixed instant, so the results do not depend on the clock of the
// machine. at(5) is 300,000 ms after it, and a negative count such as at(-60) lies an hour before.
// The product is taken in 64 bits, since an int of milliseconds overflows after about 35,791
// minutes.
QDateTime at(int minutes) {
    return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + std::int64_t(minutes) * 60'000);
}

// An `updatedAt` of 0 means unchanged since opening: session("s", "t", 5) was opened and last
// changed at minute 5. A change at minute 0 can therefore be asked for only with an opening at
// minute 0.
TableSession session(const char* id, const char* table, int openedAt, int updatedAt = 0) {
    return {.id = id, .tableId = table, .openedAt = at(openedAt), .updatedAt = at(updatedAt ? updatedAt : openedAt)};
}

TableOrderLine line(const char* id) {
    return {.lineId = id, .productId = id, .quantity = 1};
}

// Id and number are set apart because two counters can each give out the same number; the fold
// below relies on that.
KotTicket kot(const char* id, int number) {
    return {.id = id, .kotNumber = number};
}

TEST(FloorMergeTest, TheCopyToKeep) {
    TableSession billed = session("s", "t", 0, 5);
    billed.status = TableSessionStatus::billed;
    billed.billId = QStringLiteral("b1");
    TableSession billedWithoutBill = billed;
    // Still marked billed, but with no bill id it must lose to the copy changed at minute 9, so
    // the status alone is not enough to win.
    billedWithoutBill.billId.reset();
    TableSession later = session("s", "t", 0, 9);
    // This copy and those made from it share minute 5, so the time ties and the ticket count, 3
    // against 2, has to decide.
    TableSession threeKots = session("s", "t", 0, 5);
    threeKots.kots = {kot("a", 1), kot("b", 2), kot("c", 3)};
    TableSession twoKots = threeKots;
    twoKots.kots.removeLast();
    // Again two tickets at minute 5; only the ready line in the first ticket sets this copy apart.
    TableSession ready = twoKots;
    ready.kots[0].lines = {KotTicketLine{.prepStatus = KotPrepStatus::ready}};
    TableSession cancelledReady = twoKots;
    cancelledReady.kots[0].lines = {KotTicketLine{.prepStatus = KotPrepStatus::ready}};
    cancelledReady.kots[0].printStatus = KotPrintStatus::cancelled;
    TableSession oneLine = session("s", "t", 0, 5);
    oneLine.lines = {line("l1")};
    // Differs from the plain copy in its notes alone, which the choice does not weigh, so the pair
    // is a tie between two unequal values.
    TableSession otherPlain = session("s", "t", 0, 5);
    otherPlain.notes = "remote";

    // The copies are held by reference because the check below is about which object comes back,
    // not about equal contents.
    struct Case {
        const char* name;
        const TableSession& local;
        const TableSession& remote;
        bool remoteWins;
    };
    const Case cases[] = {
        {"billed with a bill id beats a later open copy", billed, later, false},
        {"billed without a bill id counts as open", billedWithoutBill, later, true},
        {"the later change", session("s", "t", 0, 5), later, true},
        {"more tickets on the same time", twoKots, threeKots, true},
        {"more kitchen progress", twoKots, ready, true},
        {"ready lines of a cancelled ticket are no progress", cancelledReady, twoKots, false},
        {"more lines", session("s", "t", 0, 5), oneLine, true},
        {"a tie keeps the local copy", session("s", "t", 0, 5), otherPlain, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // pickSession returns one of its two arguments, so comparing addresses shows which side
        // won even where the two copies look much alike.
        EXPECT_EQ(&pickSession(c.local, c.remote), c.remoteWins ? &c.remote : &c.local);
    }
}

// Sessions opened at minutes 0 and 5 on one table become one. The second ticket has the same
// number as the first but another id, so both must survive: tickets are matched by id.
TEST(FloorMergeTest, OpenSessionsOfOneTableFoldIntoTheEarliestWithoutRepeats) {
    TableSession early = session("early", "tbl_3", 0);
    early.lines = {line("a")};
    early.kots = {kot("k1", 1)};
    TableSession late = session("late", "tbl_3", 5);
    late.lines = {line("b")};
    late.kots = {kot("k2", 1)};
    // Opened an hour before `early`, so it would be the keeper if billed sessions took part in the
    // fold.
    TableSession billedElsewhere = session("old", "tbl_3", -60);
    billedElsewhere.status = TableSessionStatus::billed;

    // The remote session has an id unknown here, so it is first appended, making three, and then
    // folded into `early`, leaving two.
    const QList<TableSession> merged = mergeSessions({billedElsewhere, early}, {late}, at(30));
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0], billedElsewhere);  // other statuses are never folded
    const TableSession& keeper = merged[1];
    EXPECT_EQ(keeper.id, "early");
    EXPECT_EQ(keeper.lines, (QList<TableOrderLine>{line("a"), line("b")}));
    EXPECT_EQ(keeper.kots, (QList<KotTicket>{kot("k1", 1), kot("k2", 1)}));
    // The keeper took a line and a ticket, so it carries the merge time 30 instead of its own 0.
    EXPECT_EQ(keeper.updatedAt, at(30));

    // The folded session comes back from a counter that has not heard of the fold yet.
    const QList<TableSession> again = mergeSessions(merged, {late}, at(40));
    // Line b and ticket k2 are already in the keeper, so nothing is taken and its stamp stays at
    // 30, not 40. A new stamp here would make each exchange between counters look like a change.
    EXPECT_EQ(again, merged);
}

TEST(FloorMergeTest, RemoteSessionsReplaceInPlaceOrAppend) {
    // The three sessions stand on different tables, so no fold interferes. The remote copy of "a",
    // changed at minute 9 against 0, takes over index 0 although it comes second in the remote
    // list, and "c" goes to the end.
    const QList<TableSession> merged =
        mergeSessions({session("a", "t1", 0), session("b", "t2", 0)}, {session("c", "t3", 1), session("a", "t1", 0, 9)},
                      at(30));
    ASSERT_EQ(merged.size(), 3);
    EXPECT_EQ(merged[0].updatedAt, at(9));
    EXPECT_EQ(merged[2].id, "c");
}

TEST(FloorMergeTest, DuplicateTablesKeepTheOneWorthKeeping) {
    const DiningTable seed{.id = "tbl_5", .label = "T5", .sortOrder = 5};
    // "Table 5" and "T5" must count as one caption, and a table with no floor given as standing
    // indoors, for this to be a duplicate of the seed.
    const DiningTable remoteIdle{.id = "x9", .label = "Table 5", .sortOrder = 9, .floorId = "indoor"};
    DiningTable remoteReserved = remoteIdle;
    remoteReserved.status = TableStatus::reserved;
    const DiningTable outdoor{.id = "o5", .label = "5", .sortOrder = 1, .floorId = "outdoor"};

    EXPECT_EQ(collapseDuplicateTables({seed, remoteIdle}, {}), QList<DiningTable>{seed});
    // The reservation outweighs the seed id, so the seed, being idle, is the one to go.
    EXPECT_EQ(collapseDuplicateTables({seed, remoteReserved}, {}), QList<DiningTable>{remoteReserved});
    // A table with an open session is kept first, whatever its stored state says.
    EXPECT_EQ(collapseDuplicateTables({seed, remoteIdle}, {session("s", "x9", 0)}), QList<DiningTable>{remoteIdle});
    // Sort orders 9 and 1 are out of order on purpose: any sorting would swap the two and show up
    // in the comparison.
    const QList<DiningTable> distinct{remoteIdle, outdoor};
    EXPECT_EQ(collapseDuplicateTables(distinct, {}), distinct);  // as given, not re-sorted
}

TEST(FloorMergeTest, ATableBusyHereKeepsItsStateAndTakesTheRemoteName) {
    const DiningTable here{.id = "tbl_4", .label = "T4", .sortOrder = 4, .status = TableStatus::runningOrder,
                           .activeSessionId = QStringLiteral("s")};
    // Carries no status and no session of its own. Taken whole, it would free a table that still
    // has an order running.
    const DiningTable remote{.id = "tbl_4", .label = "T4A", .capacity = 6, .sortOrder = 4};
    const QList<DiningTable> merged = mergeTables({here}, {remote}, {session("s", "tbl_4", 0)});
    EXPECT_EQ(merged, (QList<DiningTable>{{.id = "tbl_4", .label = "T4A", .capacity = 6, .sortOrder = 4,
                                           .status = TableStatus::runningOrder, .activeSessionId = QStringLiteral("s")}}));
    // Once that session is no longer open here, the remote table replaces it whole.
    TableSession billed = session("s", "tbl_4", 0);
    // The table itself still says it is running an order and links to "s"; the session's status is
    // what decides whether it is busy.
    billed.status = TableSessionStatus::billed;
    EXPECT_EQ(mergeTables({here}, {remote}, {billed}), QList<DiningTable>{remote});
}

}  // namespace
}  // namespace morvane
