// A table's bill is one change with the close of its session: a stop after the bill was saved
// and before the floor showed the session closed left the session open beside its bill, with
// nothing at the next start to close it, so the table was billed again and its stock taken twice.
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <gtest/gtest.h>

#include "features/billing/data/checkout_journal.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/presentation/bloc/stored_bill_settling.h"
#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

class BillingTableCloseTest : public ::testing::Test {
protected:
    BillingTableCloseTest() {
        shop.stored(QStringLiteral("tea"), 10, 30);
        // T1 runs s1, with T2 merged into it; the bill of s1 is to free both.
        floor.saveTables({DiningTable{.id = "tbl_1", .label = "T1", .sortOrder = 1,
                                      .status = TableStatus::runningOrder, .activeSessionId = "s1"},
                          DiningTable{.id = "tbl_2", .label = "T2", .sortOrder = 2,
                                      .status = TableStatus::occupied, .activeSessionId = "s1"}});
        floor.saveSessions({TableSession{.id = "s1", .tableId = "tbl_1", .tableLabel = "T1",
                                         .lines = {TableOrderLine{.lineId = "l1", .productId = "tea", .name = "tea",
                                                                  .price = 30, .quantity = 2, .kotSentQty = 2}},
                                         .mergedTableIds = {"tbl_2"}}});
        shop.tables.session = SaleTableDetails{.tableId = "tbl_1", .tableLabel = "T1", .sessionId = "s1"};
    }

    CheckoutJournal& journal() { return shop.orders().repository().checkoutJournal(); }
    bool journalLeft() { return settings.containsKey(CheckoutJournal::kSaleKey); }
    std::optional<TableSession> s1() const {
        for (const TableSession& session : floor.loadSessions())
            if (session.id == "s1") return session;
        return std::nullopt;
    }

    test::SaleTestShop shop;
    stowbox::Box<stowbox::Value> settings = shop.stock().stowbox().box("settings");
    RestaurantStore floor{{settings, shop.stock().stowbox().box(FloorSessionBox::kBoxName),
                           shop.stock().stowbox().lazyBox(EndedSessionDays::kBoxName)},
                          shop.stock().syncMeta(), shop.stock().clock, {}};
};

TEST_F(BillingTableCloseTest, ABillWhoseSessionWasNotClosedKeepsItsJournalAndTheStartClosesTheSession) {
    shop.tables.closes = false;
    shop.add(shop.stock().product(QStringLiteral("tea")), 2);
    shop.complete();
    ASSERT_TRUE(shop.state().billCompleted) << shop.state().error.value_or(QString()).toStdString();
    const Bill bill = *shop.state().lastCompletedBill;
    EXPECT_EQ(bill.sessionId, "s1");
    EXPECT_TRUE(journalLeft()) << "the journal went while the bill's session stood open";

    // The next start replays the journal, with the program's own close of a stored bill's session.
    journal().settleTablesWith(
        [this](const Bill& stored) { return closeSessionOfStoredBill(floor, shop.stock().clock, stored); });
    EXPECT_TRUE(journal().recover(shop.stock().repository(), true));
    EXPECT_FALSE(journalLeft());
    ASSERT_TRUE(s1());
    EXPECT_EQ(s1()->status, TableSessionStatus::billed);
    EXPECT_EQ(s1()->billId, bill.id);
    EXPECT_EQ(s1()->billNo, bill.billNo);
    for (const DiningTable& table : floor.loadTables()) {
        SCOPED_TRACE(table.id.toStdString());
        EXPECT_EQ(table.status, TableStatus::available);
        EXPECT_EQ(table.activeSessionId, std::nullopt);
    }
    // Once and once only: 10 less the 2 billed.
    EXPECT_DOUBLE_EQ(shop.stock().product(QStringLiteral("tea")).stock, 8);
    EXPECT_EQ(shop.bills().size(), 1);

    // A replay that finds the session closed, by this bill, changes nothing.
    const QList<TableSession> closed = floor.loadSessions();
    EXPECT_TRUE(closeSessionOfStoredBill(floor, shop.stock().clock, bill));
    EXPECT_EQ(floor.loadSessions(), closed);
}

TEST_F(BillingTableCloseTest, ABillWhoseSessionClosedEndsItsJournal) {
    shop.add(shop.stock().product(QStringLiteral("tea")), 2);
    shop.complete();
    ASSERT_TRUE(shop.state().billCompleted);
    EXPECT_EQ(shop.tables.handedOver, QList<QString>{shop.state().lastCompletedBill->id});
    EXPECT_FALSE(journalLeft());
}

// A power cut kept the session's close on its bill and lost the write of its tables, which still
// pointed at it: the replay of the bill's journal found the session billed and left both tables
// held for good.
TEST_F(BillingTableCloseTest, AReplayFreesTheTablesAPowerCutLeftOnTheSessionItsBillClosed) {
    QList<TableSession> sessions = floor.loadSessions();
    sessions[0].status = TableSessionStatus::billed;
    sessions[0].billId = QStringLiteral("b1");
    sessions[0].billNo = QStringLiteral("INV-1");
    floor.saveSessions(sessions);
    EXPECT_TRUE(closeSessionOfStoredBill(floor, shop.stock().clock,
                                         Bill{.id = "b1", .billNo = "INV-1", .sessionId = "s1"}));
    for (const DiningTable& table : floor.loadTables()) {
        SCOPED_TRACE(table.id.toStdString());
        EXPECT_EQ(table.status, TableStatus::available);
        EXPECT_EQ(table.activeSessionId, std::nullopt);
    }
    EXPECT_EQ(s1()->billId, std::optional<QString>("b1"));
}

// Where no stock is tracked the next sale began its journal over the one left behind, so the
// table of the bill before stayed open beside it for good; the journal is replayed first.
TEST_F(BillingTableCloseTest, WithoutStockTrackingTheNextSaleClosesTheTableABillLeftOpen) {
    shop.stock().tracksStock = false;
    shop.tables.closes = false;
    journal().settleTablesWith(
        [this](const Bill& stored) { return closeSessionOfStoredBill(floor, shop.stock().clock, stored); });
    shop.add(shop.stock().product(QStringLiteral("tea")), 2);
    shop.complete();
    ASSERT_TRUE(shop.state().billCompleted);
    const Bill tableBill = *shop.state().lastCompletedBill;
    ASSERT_TRUE(journalLeft());

    shop.tables.closes = true;  // a counter sale now: the fake let the table go with its bill
    shop.bloc().add(ClearCartEvent{});
    shop.add(shop.stock().product(QStringLiteral("tea")), 1);
    shop.complete();
    ASSERT_TRUE(shop.state().billCompleted) << shop.state().error.value_or(QString()).toStdString();
    ASSERT_TRUE(s1());
    EXPECT_EQ(s1()->status, TableSessionStatus::billed);
    EXPECT_EQ(s1()->billId, std::optional<QString>(tableBill.id));
    EXPECT_FALSE(journalLeft());
}

// The floor shows the cart's session billed (its bill saved before a stop, the session closed on
// it since): the cart is refused, with nothing stored and no stock taken, where it was billed again.
TEST_F(BillingTableCloseTest, ACartWhoseSessionTheFloorShowsBilledIsNotBilledAgain) {
    shop.tables.billed = {"s1"};
    shop.add(shop.stock().product(QStringLiteral("tea")), 2);
    shop.complete();
    EXPECT_FALSE(shop.state().billCompleted);
    EXPECT_EQ(shop.state().error, std::optional<QString>("This table's bill is already saved."));
    EXPECT_TRUE(shop.bills().isEmpty());
    EXPECT_DOUBLE_EQ(shop.stock().product(QStringLiteral("tea")).stock, 10);
    EXPECT_FALSE(journalLeft());
}

}  // namespace
}  // namespace morvane
