// Guests' QR orders on the floor: a new "QR menu" session at the right table, lines kept in step
// with the orders beside the waiter's own, sessions closed or stripped once the orders are done,
// and an order billed through its table never seated a second time.
#include "features/restaurant/domain/qr_table_seating.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);

// By default an order holds one dish of quantity 2, enough to turn its table into a running order.
QrOrder guestOrder(std::int64_t id, QString table, QList<QrOrderLine> items = {{.id = "p1", .name = "Dosa", .qty = 2, .price = 40}},
                   QString status = QStringLiteral("new")) {
    return {.id = id, .tableLabel = std::move(table), .items = std::move(items), .status = std::move(status)};
}

DiningTable table(QString id, QString label, TableStatus status = TableStatus::available, int sortOrder = 0,
                  QString floor = QStringLiteral("main")) {
    return {.id = std::move(id), .label = std::move(label), .sortOrder = sortOrder, .floorId = std::move(floor), .status = status};
}

TableOrderLine ownLine(QString id, double quantity) {
    return {.lineId = std::move(id), .productId = "own", .name = "Rice", .price = 60, .quantity = quantity};
}

QStringList lineIds(const TableSession& session) {
    QStringList ids;
    for (const TableOrderLine& line : session.lines) ids.append(line.lineId);
    return ids;
}

// Each test starts with two free tables and no session. New session ids are counted up as "s1",
// "s2" and so on, so a test can name the session it expects.
class QrTableSeatingTest : public ::testing::Test {
protected:
    // Leaves `floor` untouched, so a call after `apply` checks whether the stored floor is already
    // in step with the orders.
    std::optional<FloorPlan> run(const QList<QrOrder>& orders, std::optional<QString> active = std::nullopt) {
        return planQrTableBookings(orders, floor.tables, floor.sessions, active, kNow,
                                   [this] { return QStringLiteral("s%1").arg(++made); });
    }
    // Runs and keeps the result, as the floor stores it.
    bool apply(const QList<QrOrder>& orders, std::optional<QString> active = std::nullopt) {
        std::optional<FloorPlan> plan = run(orders, active);
        if (plan) floor = std::move(*plan);
        return plan.has_value();
    }

    FloorPlan floor{.tables = {table("t5", "T5"), table("t6", "6")}, .sessions = {}};
    int made = 0;
};

TEST_F(QrTableSeatingTest, OpenOrdersOpenOneQrSessionAtTheirTableAndASecondRunChangesNothing) {
    // The tea of quantity 0 gets no line but keeps its place, so the Thali becomes "qr-41-1".
    // Having no unit price, it costs 150 / 3 = 50. The blanks around the product id must go.
    QrOrder first = guestOrder(41, "table 5", {{.id = " ", .name = "Tea", .qty = 0, .price = 10},
                                               {.id = " p9 ", .name = "Thali", .qty = 3, .price = 0, .amount = 150}});
    first.note = "  no onion ";
    first.customerMobile = " 98450 ";
    // Passed second but with the lower id, so its line has to come first. Its label is written
    // differently from the first order's, yet both mean T5.
    QrOrder second = guestOrder(40, "t-5");
    second.customerName = " Asha ";
    // Order 50 has no table label and 51 names a table the floor lacks; both are passed over
    // without holding up the others.
    ASSERT_TRUE(apply({first, second, guestOrder(50, ""), guestOrder(51, "T9")}));

    ASSERT_EQ(floor.sessions.size(), 1);
    const TableSession& session = floor.sessions[0];
    EXPECT_EQ(session.id, "s1");
    EXPECT_EQ(session.tableId, "t5");
    EXPECT_EQ(session.tableLabel, "T5");
    EXPECT_EQ(session.notes, "QR menu");
    EXPECT_EQ(session.status, TableSessionStatus::open);
    EXPECT_EQ(session.openedAt, kNow);
    // The name comes from order 40 and the mobile from order 41, each being the first filled
    // value, trimmed.
    EXPECT_EQ(session.customerName, "Asha");
    EXPECT_EQ(session.customerMobile, "98450");
    EXPECT_EQ(lineIds(session), (QStringList{"qr-40-0", "qr-41-1"}));
    const TableOrderLine& thali = session.lines[1];
    EXPECT_EQ(thali.productId, "p9");
    EXPECT_EQ(thali.price, 50);
    EXPECT_EQ(thali.quantity, 3);
    EXPECT_EQ(thali.kotSentQty, 3);
    EXPECT_EQ(thali.note, "no onion");
    EXPECT_FALSE(thali.hasPendingKot());
    EXPECT_EQ(floor.tables[0], (DiningTable{.id = "t5", .label = "T5", .status = TableStatus::runningOrder,
                                            .activeSessionId = QStringLiteral("s1")}));
    EXPECT_EQ(floor.tables[1].status, TableStatus::available);

    // The same orders in reverse must not count as a change.
    EXPECT_FALSE(run({second, first}));
    QrOrder closedVisit = guestOrder(53, "6");
    closedVisit.sessionStatus = "closed";
    // Table 6 is free, and an open order would start a session there even without items. So no
    // plan means that neither the status "done", nor "New" with a capital, nor a closed visit
    // counts as open.
    EXPECT_FALSE(run({first, second, guestOrder(52, "6", {}, "done"), guestOrder(54, "6", {}, "New"), closedVisit}));
}

// The guest's note was copied onto every dish of the order, so the kitchen read it once a line.
TEST_F(QrTableSeatingTest, TheGuestsNoteIsSeatedOnceWithItsOrdersFirstDish) {
    // The tea is skipped, so the note must move on to the Dosa, item 1, and not appear again on
    // the Lassi.
    QrOrder first = guestOrder(41, "T5", {{.id = "p1", .name = "Tea", .qty = 0, .price = 10},
                                          {.id = "p2", .name = "Dosa", .qty = 2, .price = 60},
                                          {.id = "p3", .name = "Lassi", .qty = 1, .price = 40}});
    first.note = " less spicy ";
    QrOrder second = guestOrder(42, "T5", {{.id = "p4", .name = "Idli", .qty = 1, .price = 30}});
    second.note = "birthday";
    ASSERT_TRUE(apply({first, second}));
    ASSERT_EQ(floor.sessions.size(), 1);
    QStringList notes;
    for (const TableOrderLine& line : floor.sessions[0].lines) notes.append(line.lineId + "=" + line.note);
    // A second order has its own note, which stands on its own first line though the session
    // already has one.
    EXPECT_EQ(notes, (QStringList{"qr-41-1=less spicy", "qr-41-2=", "qr-42-0=birthday"}));
}

TEST_F(QrTableSeatingTest, TheTableWithGuestsWinsThenAnIndoorOneThenAnyFreeOne) {
    struct Case {
        const char* what;
        QList<DiningTable> tables;
        std::optional<QString> seatedAt;
    };
    // Sort order decides only within a round: the occupied terrace table wins with 9 against 1. In
    // the second case both tables are indoors, and the reserved one wins with 2 against 4. In the
    // third the indoor table is being cleaned, so the garden one is taken although it sorts later.
    const QList<Case> cases = {
        {"guests on the terrace",
         {table("in", "5", TableStatus::available, 1), table("out", "T5", TableStatus::occupied, 9, "terrace")},
         "out"},
        {"lowest sort order indoors",
         {table("b", "5", TableStatus::available, 4), table("a", "Table 05", TableStatus::reserved, 2, "indoor")},
         "a"},
        {"indoor one cleaning",
         {table("in", "5", TableStatus::cleaning, 1), table("out", "5", TableStatus::available, 2, "garden")},
         "out"},
        {"only one cleaning", {table("in", "5", TableStatus::cleaning)}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        floor = {.tables = c.tables, .sessions = {}};
        const std::optional<FloorPlan> plan = run({guestOrder(1, "T5")});
        ASSERT_EQ(plan.has_value(), c.seatedAt.has_value());
        if (plan) {
            EXPECT_EQ(plan->sessions.value(0).tableId, *c.seatedAt);
        }
    }
    // The floor still holds the last case, whose only table was being cleaned. Once it is free the
    // same order is seated, so it was the cleaning that held it back.
    floor.tables[0].status = TableStatus::available;
    EXPECT_TRUE(run({guestOrder(1, "T5")}));
}

TEST_F(QrTableSeatingTest, OrdersJoinAWaitersSessionAfterItsOwnLines) {
    struct Case {
        QString name, notes;
        QList<TableOrderLine> lines;
        QString expectedName, expectedNotes;
    };
    // The stock name and a blank one give way to the guest's, while "Ravi" stays. Blank notes
    // become the QR note only in the third case, where the waiter has no line of his own. In the
    // fourth the line of order 3, which is no longer among the orders, must go.
    const QList<Case> cases = {
        {"Dine-in Guest", "window", {ownLine("w1", 1)}, "Asha", "window"},
        {"  ", "", {ownLine("w1", 1)}, "Asha", ""},
        {"Ravi", "", {}, "Ravi", "QR menu"},
        {"Ravi", "", {ownLine("w1", 1), {.lineId = "qr-3-0", .name = "Old", .quantity = 1}}, "Ravi", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The table starts as merely occupied, so the running order checked below has to come from
        // the merged lines.
        floor.tables[0] = {.id = "t5", .label = "T5", .status = TableStatus::occupied, .activeSessionId = "w"};
        floor.sessions = {{.id = "w", .tableId = "t5", .notes = c.notes, .lines = c.lines, .customerName = c.name,
                           .customerMobile = "111"}};
        QrOrder order = guestOrder(7, "5");
        order.customerName = "Asha";
        order.customerMobile = "222";
        ASSERT_TRUE(apply({order}));
        ASSERT_EQ(floor.sessions.size(), 1);
        const TableSession& session = floor.sessions[0];
        QStringList expectedIds;
        // Old QR lines are left out of the expectation, since a run replaces them with those of
        // order 7.
        for (const TableOrderLine& line : c.lines)
            if (!line.lineId.startsWith("qr-")) expectedIds.append(line.lineId);
        EXPECT_EQ(lineIds(session), expectedIds + QStringList{"qr-7-0"});
        EXPECT_EQ(session.customerName, c.expectedName);
        // The session's own mobile stays although the order brings another.
        EXPECT_EQ(session.customerMobile, "111");
        EXPECT_EQ(session.notes, c.expectedNotes);
        EXPECT_EQ(session.updatedAt, kNow);
        EXPECT_EQ(floor.tables[0].status, TableStatus::runningOrder);
        // The merged session must already match the order, or each run would write the floor anew.
        EXPECT_FALSE(run({order}));
    }
}

TEST_F(QrTableSeatingTest, FinishedOrdersLeaveTheFloorButTheCounterAndTheWaitersKeepTheirs) {
    KotTicket sent{.id = "k1", .kotNumber = 1};
    struct Case {
        const char* what;
        QString notes;
        QList<TableOrderLine> own;
        QList<KotTicket> kots;
        bool closes;
    };
    // The first two sessions meet all the conditions for closing: the QR note, no quantity of the
    // staff's and no ticket. Each of the others breaks just one of them and must stay open,
    // without its QR line.
    const QList<Case> cases = {
        {"pure QR session", "QR menu", {}, {}, true},
        {"a waiter's line taken back", "QR menu", {ownLine("w1", 0)}, {}, true},
        {"a waiter's half kilo", "QR menu", {ownLine("w1", 0.5)}, {}, false},
        {"a ticket sent", "QR menu", {}, {sent}, false},
        {"notes edited", "birthday", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        floor.tables[0] = {.id = "t5", .label = "T5", .status = TableStatus::runningOrder, .activeSessionId = "q"};
        floor.sessions = {{.id = "q", .tableId = "t5", .notes = c.notes,
                           .lines = c.own + QList<TableOrderLine>{{.lineId = "qr-7-0", .name = "Dosa", .quantity = 2}},
                           .kots = c.kots}};
        // Order 7 is done, so no group forms for T5 and its session falls to the clean-up pass.
        ASSERT_TRUE(apply({guestOrder(7, "5", {{.qty = 2}}, "done")}));
        const TableSession& session = floor.sessions[0];
        // A session that stays open keeps exactly the waiter's lines; one that closes loses even a
        // line he had set back to 0.
        EXPECT_TRUE(session.lines == c.own || (c.closes && session.lines.isEmpty()));
        EXPECT_EQ(session.updatedAt, kNow);
        if (c.closes) {
            EXPECT_EQ(session.status, TableSessionStatus::closed);
            EXPECT_EQ(session.closedAt, kNow);
            // Compared with a table given only an id and a label, so both the status and the
            // session pointer must be back at their defaults.
            EXPECT_EQ(floor.tables[0], (DiningTable{.id = "t5", .label = "T5"}));
        } else {
            EXPECT_EQ(session.status, TableSessionStatus::open);
            EXPECT_EQ(floor.tables[0].activeSessionId, "q");
            // `value(0)` gives a default line if there is none of the waiter's, so the table
            // counts as occupied. With the half kilo it stays a running order.
            EXPECT_EQ(floor.tables[0].status,
                      c.own.value(0).quantity > 0 ? TableStatus::runningOrder : TableStatus::occupied);
        }
        // The sessions kept open have no QR line left but may still carry the QR note; they must
        // not be rewritten on every run.
        EXPECT_FALSE(run({}));
    }

    // The counter's session is neither merged nor cleaned up, even once its orders are gone.
    floor.tables[0] = {.id = "t5", .label = "T5", .status = TableStatus::runningOrder, .activeSessionId = "q"};
    // Without the active id this session would be closed, as it has the QR note, no line but the
    // guest's and no ticket.
    floor.sessions = {{.id = "q", .tableId = "t5", .notes = "QR menu", .lines = {{.lineId = "qr-7-0", .quantity = 2}}}};
    EXPECT_FALSE(run({}, QStringLiteral("q")));
    // An open order for the same table must wait as well, neither joining the session nor opening
    // a second one.
    EXPECT_FALSE(run({guestOrder(8, "5")}, QStringLiteral("q")));
}

TEST_F(QrTableSeatingTest, AnOrderBilledThroughItsTableIsNotSeatedAgain) {
    for (const TableSessionStatus done : {TableSessionStatus::billed, TableSessionStatus::closed}) {
        // The table is free again, so only the line left in the finished session keeps order 41
        // from being seated.
        floor.tables[0] = table("t5", "T5");
        floor.sessions = {{.id = "b", .tableId = "t5", .notes = "QR menu",
                           .lines = {{.lineId = "qr-41-0", .name = "Dosa", .quantity = 2}, ownLine("w1", 1)},
                           .status = done, .billNo = QStringLiteral("B/9")}};
        // Order 4 is rejected, so it cannot bring about a change at the other table either.
        EXPECT_FALSE(run({guestOrder(41, "T5"), guestOrder(4, "T6", {}, "rejected")}));

        // A later order from the same table is new business: 42 gets a session of its own, while
        // 41 stays out and the finished session keeps its status.
        ASSERT_TRUE(apply({guestOrder(41, "T5"), guestOrder(42, "T5")}));
        ASSERT_EQ(floor.sessions.size(), 2);
        EXPECT_EQ(floor.sessions[0].status, done);
        EXPECT_EQ(lineIds(floor.sessions[1]), (QStringList{"qr-42-0"}));
    }
}

}  // namespace
}  // namespace morvane
