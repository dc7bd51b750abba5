// The board the kitchen sees, at a fixed instant in a fixed zone: which sessions, tickets, QR
// orders and token bills stand on it, in which column, with which texts, newest first.
#include "features/kitchen/domain/kds_board.h"

#include <gtest/gtest.h>

#include "tests/support/fixed_time_zone.h"

namespace morvane {
namespace {

// Times here are counted in milliseconds, as `addMSecs` takes them, so a case can be written as
// `17 * kHour + 59 * kMinute`.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;

// The zone matters to these tests: `now` is a local time, the start of "today" for token bills is
// a local midnight, and the QR orders carry times without a zone.
class KdsBoardTest : public test::FixedTimeZoneTest {
protected:
    // 17 Dec 2026, 12:00 in Kolkata.
    QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(12, 0));
    // A negative argument gives a time after `now`; the billed session's case of `-kHour` uses
    // that.
    QDateTime ago(std::int64_t ms) const { return now.addMSecs(-ms); }

    // The name repeats the id and the quantity is 2 unless a test changes it, which is why an
    // untouched line later shows "2".
    static KotTicketLine line(const char* id, KotPrepStatus status, std::optional<QDateTime> readyAt = std::nullopt) {
        return {.lineId = id, .name = id, .quantity = 2, .prepStatus = status, .readyAt = readyAt};
    }
    // The ticket number is 3 throughout, the source of the "KOT 3" and "3" expected in the texts.
    // Ten minutes is well inside every time limit, so a ticket of this default age is not dropped
    // for being old.
    KotTicket kot(const char* id, QList<KotTicketLine> lines, std::int64_t agoMs = 10 * kMinute) const {
        return {.id = id, .kotNumber = 3, .createdAt = ago(agoMs), .lines = std::move(lines),
                .printStatus = KotPrintStatus::printed};
    }
    TableSession session(const char* id, QList<KotTicket> kots) const {
        return {.id = id, .tableId = "t5", .tableLabel = "T5", .updatedAt = ago(kMinute), .kots = std::move(kots)};
    }
    // The arguments are in the order the tests vary them, not in that of `compose`, which takes
    // bills first and sessions last before the statuses.
    QList<KdsTicket> board(const QList<TableSession>& sessions, const QList<QrOrder>& orders = {},
                           const QList<Bill>& bills = {}, const QHash<QString, QString>& statuses = {}) const {
        return KdsBoard::compose(bills, orders, sessions, statuses, now);
    }
    // The ids keep the board's order, so comparing them checks the sorting as well as what is
    // shown.
    static QStringList ids(const QList<KdsTicket>& tickets) {
        QStringList shown;
        for (const KdsTicket& t : tickets) shown.append(t.id);
        return shown;
    }
};

TEST_F(KdsBoardTest, AKitchenTicketStandsInTheColumnOfItsLinesNotYetServed) {
    using P = KotPrepStatus;
    struct Case {
        QList<KotTicketLine> lines;
        std::optional<KdsColumn> column;  // none: off the board
    };
    // A served line is left out of the choice of column. In the first row served, pending, pending
    // counts as all pending and gives fresh; in the second, ready with pending is a mix and gives
    // preparing.
    const Case cases[] = {
        {{line("a", P::served), line("b", P::pending), line("c", P::pending)}, KdsColumn::fresh},
        {{line("a", P::served), line("b", P::ready), line("c", P::pending)}, KdsColumn::preparing},
        {{line("a", P::preparing), line("b", P::pending)}, KdsColumn::preparing},
        {{line("a", P::served), line("b", P::ready), line("c", P::ready)}, KdsColumn::ready},
        {{line("a", P::served), line("b", P::served)}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The ticket is three hours old and its lines carry no ready time. The rows with work left
        // still show, so age alone takes nothing off while a line is unserved; the row with every
        // line served is past `kServedHours` and goes.
        const QList<KdsTicket> shown = board({session("s1", {kot("k1", c.lines, 3 * kHour)})});
        if (!c.column) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        // An assertion that ends the test here keeps the next lines from indexing an empty list.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].column, *c.column);
        EXPECT_EQ(shown[0].lines.size(), c.lines.size()) << "every line shows, whatever its status";
    }
    // All served: on the board while fewer than two whole hours passed since the last line's time.
    for (const auto& [readyAgo, shown] : {std::pair{119 * kMinute, true}, {120 * kMinute, false}}) {
        // The two lines were ready at different times, and the later one decides: line "a" at five
        // hours would already be too old. For "b", 119 minutes is one whole hour, so the ticket
        // stays; 120 minutes is two, so it goes.
        const KotTicket served = kot("k1", {line("a", P::served, ago(5 * kHour)), line("b", P::served, ago(readyAgo))}, 6 * kHour);
        const QList<KdsTicket> tickets = board({session("s1", {served})});
        EXPECT_EQ(tickets.size(), shown ? 1 : 0) << readyAgo / kMinute << " min";
        if (shown) {
            EXPECT_EQ(tickets[0].column, KdsColumn::served);
        }
    }
}

TEST_F(KdsBoardTest, SessionsAndTicketsThatStayOff) {
    TableSession billed = session("s1", {kot("k1", {line("a", KotPrepStatus::pending)})});
    billed.status = TableSessionStatus::billed;
    // Whole hours count here too: 17 h 59 min is 17 and stays, 18 h reaches `kBilledHours` and
    // goes. An update time one hour ahead of `now`, as after a clock was set back, must not hide
    // the table.
    for (const auto& [updatedAgo, shown] : {std::pair{17 * kHour + 59 * kMinute, 1}, {18 * kHour, 0}, {-kHour, 1}}) {
        billed.updatedAt = ago(updatedAgo);
        EXPECT_EQ(board({billed}).size(), shown) << updatedAgo / kMinute << " min";
    }
    // Its line is pending and the session was updated a minute ago, so only the status can keep it
    // off the board.
    TableSession closed = session("s2", {kot("k1", {line("a", KotPrepStatus::pending)})});
    closed.status = TableSessionStatus::closed;
    TableSession cancelled = closed;
    cancelled.status = TableSessionStatus::cancelled;
    KotTicket voided = kot("k2", {line("a", KotPrepStatus::pending)});
    voided.printStatus = KotPrintStatus::cancelled;
    // In "s3" the cancelled ticket and the one without lines drop out singly, and their neighbour
    // "k4" stays: a ticket that is left out does not take its session with it.
    const QList<KdsTicket> shown = board({closed, cancelled, session("s3", {voided, kot("k3", {}), kot("k4", {line("a", KotPrepStatus::pending)})})});
    EXPECT_EQ(ids(shown), QStringList{"kot:s3:k4"});
}

// A void ticket only records what was taken back; the tickets it was taken from are still in the
// session, and the kitchen must stop making it.
TEST_F(KdsBoardTest, WhatAVoidTookBackLeavesTheTicketsSentBeforeItNewestFirst) {
    const auto dish = [](const char* id, double quantity, KotPrepStatus status = KotPrepStatus::pending) {
        return KotTicketLine{.lineId = id, .name = id, .quantity = quantity, .prepStatus = status};
    };
    // It is `voidsSent` together with the cancelled print status that makes a ticket a record of
    // dishes taken back; the cancelled status alone means the ticket itself was called off.
    const auto voiding = [this](const char* id, QList<KotTicketLine> lines) {
        KotTicket ticket = kot(id, std::move(lines), 5 * kMinute);
        ticket.printStatus = KotPrintStatus::cancelled;
        ticket.voidsSent = true;
        return ticket;
    };
    const KotTicket first = kot("k1", {dish("soda", 2, KotPrepStatus::preparing), dish("dosa", 1)}, 30 * kMinute);
    const KotTicket second = kot("k2", {dish("soda", 1)}, 20 * kMinute);
    // This has the lines of "k1" but is called off whole, without `voidsSent`. It is there to show
    // that it takes no part when a later void looks for sodas.
    KotTicket cancelled = first;
    cancelled.id = "k0";
    cancelled.printStatus = KotPrintStatus::cancelled;
    struct Case {
        const char* name;
        QList<KotTicket> kots;
        QList<std::pair<QString, QStringList>> shown;  // ticket id, its lines as "qty name", newest first
    };
    // A void works backwards from the nearest earlier ticket. With two sodas taken back, "k2"
    // gives its one and leaves the board empty of lines, then "k1" gives one of its two. Earlier
    // means the place in the session's list, not the time: in the fourth case the void is stamped
    // 5 minutes ago and "k2" 20 minutes ago, yet "k2" comes after it in the list and keeps its
    // soda.
    const Case cases[] = {
        {"one soda off the later ticket", {first, second, voiding("v", {dish("soda", 1)})},
         {{"kot:s1:k1", {"2 soda", "1 dosa"}}}},
        {"two sodas: the later ticket's and one of the first's", {first, second, voiding("v", {dish("soda", 2)})},
         {{"kot:s1:k1", {"1 soda", "1 dosa"}}}},
        {"every soda", {first, second, voiding("v", {dish("soda", 3)})}, {{"kot:s1:k1", {"1 dosa"}}}},
        {"a void before the later ticket leaves it alone", {first, voiding("v", {dish("soda", 1)}), second},
         {{"kot:s1:k2", {"1 soda"}}, {"kot:s1:k1", {"1 soda", "1 dosa"}}}},
        {"nothing comes off a ticket cancelled whole", {cancelled, second, voiding("v", {dish("soda", 2)})}, {}},
        {"half a kilo of a weighed dish", {kot("k1", {dish("soda", 1.25)}), voiding("v", {dish("soda", 0.5)})},
         {{"kot:s1:k1", {"0.75 soda"}}}},
        {"two voids add up", {first, voiding("v1", {dish("dosa", 1)}), voiding("v2", {dish("soda", 2)})}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::pair<QString, QStringList>> shown;
        // Quantity and name are joined to one text per line, so a wrong remainder, a line that
        // should have gone and a wrong order of lines all show in the one comparison.
        for (const KdsTicket& ticket : board({session("s1", c.kots)})) {
            QStringList lines;
            for (const KdsLine& line : ticket.lines) lines.append(line.qty + " " + line.name);
            shown.append({ticket.id, lines});
        }
        EXPECT_EQ(shown, c.shown);
    }
    // The soda the cook had started is gone; the dosa waiting alone puts the ticket back in "NEW".
    const QList<KdsTicket> left = board({session("s1", {first, voiding("v", {dish("soda", 2)})})});
    ASSERT_EQ(left.size(), 1);
    // The column therefore has to be worked out from what remains after the void; with the two
    // sodas still counted, preparing beside pending would give preparing.
    EXPECT_EQ(left[0].column, KdsColumn::fresh);
}

TEST_F(KdsBoardTest, KitchenTicketTexts) {
    // Token, session note and line note carry blanks around them, and the expected ticket below
    // has them trimmed.
    TableSession withToken = session("s1", {kot("k1", {line("a", KotPrepStatus::pending)})});
    withToken.tokenNo = " 12 ";
    withToken.waiterName = "W";
    withToken.notes = " birthday ";
    withToken.kots[0].lines[0].note = " no onion ";
    withToken.kots[0].lines[0].quantity = 0.5;
    // Ten minutes older than the other ticket, it comes second, which the indexes below rely on.
    // Both tickets are "k1", told apart on the board only by the session in the id.
    TableSession bare = session("s2", {kot("k1", {line("a", KotPrepStatus::ready)}, 20 * kMinute)});
    bare.tableLabel = "";
    const QList<KdsTicket> shown = board({withToken, bare});
    ASSERT_EQ(shown.size(), 2);
    // The whole ticket is compared, so the fields not named here, `qrId` and `billId`, must still
    // hold their defaults. With a token as the big number, the ticket number moves into the
    // detail, followed by the waiter.
    const KdsTicket expected{.id = "kot:s1:k1", .source = KdsSource::kot, .column = KdsColumn::fresh, .hero = "12",
                             .heroLabel = "TOKEN", .place = "Table 5", .detail = "KOT 3 \u00b7 W", .note = "birthday",
                             .createdAtMs = ago(10 * kMinute).toMSecsSinceEpoch(), .sessionId = "s1", .kotId = "k1",
                             .lines = {{.id = "a", .name = "a", .qty = "0.5", .note = "no onion", .status = "pending"}}};
    EXPECT_EQ(shown[0], expected);
    // Without a token the ticket number becomes the big number and is not repeated in the detail,
    // which stays empty as there is no waiter either.
    EXPECT_EQ(shown[1].hero, "3");
    EXPECT_EQ(shown[1].heroLabel, "KOT");
    EXPECT_EQ(shown[1].detail, "");
    EXPECT_EQ(shown[1].place, "Counter");
    EXPECT_EQ(shown[1].lines[0].qty, "2");
    EXPECT_EQ(shown[1].lines[0].status, "ready");
}

TEST_F(KdsBoardTest, QrOrdersByServerAndLocalStatus) {
    struct Case {
        const char* status;
        const char* local;
        std::optional<KdsColumn> column;
    };
    // The server's status sets the limits and the local one moves the order within them. A local
    // "fresh" cannot pull an accepted order back from preparing, an unknown word such as "odd"
    // leaves the server's column, a local "done" takes the order off, and no local status brings
    // back one that was rejected.
    const Case cases[] = {
        {"new", "", KdsColumn::fresh},           {"new", "ready", KdsColumn::ready},
        {"new", "preparing", KdsColumn::preparing}, {"accepted", "", KdsColumn::preparing},
        {"accepted", "fresh", KdsColumn::preparing}, {"new", "odd", KdsColumn::fresh},
        {"accepted", "done", std::nullopt},      {"done", "", std::nullopt},
        {"cancelled", "", std::nullopt},         {"rejected", "ready", std::nullopt},
    };
    for (const Case& c : cases) {
        const QrOrder order{.id = 42, .orderNo = "QR-2024-0042", .status = c.status, .createdAt = "2026-12-17T11:30:00"};
        // The key has to be what `kdsQrKey` makes of order 42, or the local status would not be
        // found and the server's alone would decide.
        const QList<KdsTicket> shown = board({}, {order}, {}, {{"qr:42", c.local}});
        ASSERT_EQ(shown.size(), c.column ? 1 : 0) << c.status << " / " << c.local;
        if (c.column) {
            EXPECT_EQ(shown[0].column, *c.column) << c.status << " / " << c.local;
        }
    }
    // The order has a line of quantity 0, which must not reach the card, and a blank in place of
    // the "T" in its time, which must still be read as 11:30, half an hour before `now`.
    const QrOrder order{.id = 7, .orderNo = "T5/17", .customerName = " Asha ", .tableLabel = "", .note = " spicy ",
                        .items = {{.id = "i1", .name = "Dosa", .qty = 3}, {.id = "i2", .name = "Tea", .qty = 0}},
                        .status = "new", .createdAt = "2026-12-17 11:30:00"};
    const KdsTicket expected{.id = "qr:7", .source = KdsSource::qr, .column = KdsColumn::fresh, .hero = "17",
                             .heroLabel = "ORDER", .place = "QR order", .detail = "Asha", .note = "spicy",
                             .createdAtMs = ago(30 * kMinute).toMSecsSinceEpoch(), .qrId = 7,
                             .lines = {{.id = "i1", .name = "Dosa", .qty = "3"}}};
    EXPECT_EQ(board({}, {order}), QList<KdsTicket>{expected});
    for (const char* unreadable : {"", "yesterday"}) {
        QrOrder fresh = order;
        fresh.createdAt = unreadable;
        // This differs from a kitchen ticket, which leaves the board when it has no lines.
        fresh.items = {{.id = "i2", .name = "Tea", .qty = 0}};
        const QList<KdsTicket> shown = board({}, {fresh});
        ASSERT_EQ(shown.size(), 1) << "an order of nothing still shows";
        EXPECT_TRUE(shown[0].lines.isEmpty());
        EXPECT_EQ(shown[0].createdAtMs, now.toMSecsSinceEpoch()) << "an unreadable time counts as now";
    }
    // Only the unbroken digits at the very end count, after trimming: "T5/17 " gives "17" and not
    // "517".
    for (const auto& [number, shortNo] : {std::pair{"QR-2024-0042", "0042"}, {"T5/17 ", "17"}, {" ABC ", "ABC"}, {"  ", "QR"}})
        EXPECT_EQ(KdsBoard::shortNo(number), shortNo) << number;
}

TEST_F(KdsBoardTest, TokenBillsOfTodayNotAlreadyShownByTheirTable) {
    const auto bill = [&](const char* id, QDateTime at) {
        return Bill{.id = id, .billNo = "INV/26-27/9", .createdAt = at,
                    .items = {{.productId = "p1", .name = "Coffee", .quantity = 1, .variantLabel = " Large "},
                              {.productId = "p2", .name = "Cake", .quantity = 0},
                              {.productId = "p3", .name = "Rice", .quantity = 0.25, .note = " extra "}},
                    .tokenNo = "7"};
    };
    // Only 12 h 1 min before `now`, but on the day before: the calendar day decides, not a span of
    // 24 hours. The bill of 00:01 is two minutes younger and shows.
    Bill yesterday = bill("b-late", QDateTime(QDate(2026, 12, 16), QTime(23, 59)));
    Bill voided = bill("b-void", ago(kHour));
    voided.isVoided = true;
    // A token of blanks counts as none, and a bill without a token is no concern of the kitchen's
    // board.
    Bill untokened = bill("b-none", ago(kHour));
    untokened.tokenNo = "  ";
    Bill early = bill("b-early", QDateTime(QDate(2026, 12, 17), QTime(0, 1)));
    EXPECT_EQ(ids(board({}, {}, {yesterday, voided, untokened, early})), QStringList{"bill:b-early"});

    const QList<KdsTicket> shown = board({}, {}, {early});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].hero, "7");
    EXPECT_EQ(shown[0].heroLabel, "TOKEN");
    EXPECT_EQ(shown[0].place, "Counter");
    EXPECT_EQ(shown[0].detail, "INV/26-27/9");
    // The cake of quantity 0 is gone, the variant is trimmed and joined to the name, and the
    // status is the default "pending", since a bill's lines have none of their own.
    EXPECT_EQ(shown[0].lines, (QList<KdsLine>{{.id = "p1", .name = "Coffee \u00b7 Large", .qty = "1"},
                                              {.id = "p3", .name = "Rice", .qty = "0.25", .note = "extra"}}));
    // A token bill has no server status, so the local one decides alone; an empty or unknown word
    // reads as fresh.
    for (const auto& [local, column] : {std::pair{"preparing", KdsColumn::preparing}, {"ready", KdsColumn::ready},
                                        {"served", KdsColumn::served}, {"", KdsColumn::fresh}, {"odd", KdsColumn::fresh}})
        EXPECT_EQ(board({}, {}, {early}, {{"bill:b-early", local}}).value(0).column, column) << local;
    EXPECT_TRUE(board({}, {}, {early}, {{"bill:b-early", "done"}}).isEmpty());

    // A table's token bill gives way to its kitchen tickets while any of them is on the board.
    Bill tables = bill("b-table", ago(kHour));
    tables.sessionId = "s1";
    const TableSession cooking = session("s1", {kot("k1", {line("a", KotPrepStatus::pending)})});
    EXPECT_EQ(ids(board({cooking}, {}, {tables})), QStringList{"kot:s1:k1"});
    // The ticket was served three hours ago, past `kServedHours`, so it is off the board. Nothing
    // of the table's is shown any more, and its bill takes the place.
    const TableSession servedLongAgo =
        session("s1", {kot("k1", {line("a", KotPrepStatus::served, ago(3 * kHour))}, 4 * kHour)});
    EXPECT_EQ(ids(board({servedLongAgo}, {}, {tables})), QStringList{"bill:b-table"});
}

TEST_F(KdsBoardTest, NewestFirst) {
    // The time has no zone and is read as local. Taken as UTC it would be 15:35 in Kolkata and the
    // order would wrongly stand first.
    const QrOrder order{.id = 1, .orderNo = "1", .status = "new", .createdAt = "2026-12-17T10:05:00"};
    const TableSession table = session("s1", {kot("k1", {line("a", KotPrepStatus::pending)}, 2 * kHour)});  // 10:00
    Bill latest{.id = "b1", .createdAt = ago(kMinute), .items = {{.name = "Tea", .quantity = 1}}, .tokenNo = "4"};
    // Inputs of the three kinds are sorted together by time, 11:59, 10:05 and 10:00, not listed
    // kind by kind.
    EXPECT_EQ(ids(board({table}, {order}, {latest})), (QStringList{"bill:b1", "qr:1", "kot:s1:k1"}));
}

}  // namespace
}  // namespace morvane
