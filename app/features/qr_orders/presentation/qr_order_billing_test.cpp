// The QR billing watch over a scripted sale: what a plan puts into the sale, which finished bill
// ends a watch and what the server is then told, the visit's later rounds joining its open bill,
// and tables billed with QR orders reported once.
#include "features/qr_orders/presentation/qr_order_billing.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/scripted_table_cart.h"

namespace morvane {
namespace {

// Tea costs 10 here while kTea bills it at 12, so an expected priceOverride of 12 can only come
// from the line itself.
const QList<Product> kCatalogue = {{.id = "tea", .name = "Tea", .price = 10, .stock = 5},
                                   {.id = "dosa", .name = "Dosa", .price = 60, .stock = 5}};

// Builds an order at table T4. Its visit number is "V-3" whatever id is passed, so only `visit`
// tells one visit from another; 0 makes an order that belongs to no visit.
QrOrder visitOrder(std::int64_t id, QString number, std::int64_t visit, QList<QrOrderLine> items,
                   QString status = QStringLiteral("new")) {
    return {.id = id, .orderNo = std::move(number), .tableLabel = "T4", .items = std::move(items),
            .status = std::move(status), .sessionId = visit, .sessionNo = "V-3"};
}

const QList<QrOrderLine> kTea = {{.id = "tea", .name = "Tea", .qty = 2, .price = 12}};
// A price of 0: the event expected for this line carries no priceOverride.
const QList<QrOrderLine> kDosa = {{.id = "dosa", .name = "Dosa", .qty = 1, .price = 0}};

class QrOrderBillingTest : public ::testing::Test {
protected:
    // The sale after a checkout whose bill carries `notes`.
    void completeBill(const QString& notes, const QString& billNo = QStringLiteral("INV-9")) {
        BillingState state;
        // The flag is what makes this a finished checkout: the same bill published without it must
        // leave a watch armed.
        state.billCompleted = true;
        state.lastCompletedBill = Bill{.billNo = billNo, .notes = notes};
        cart.publishState(state);
    }
    // A sale holding one line, with `note` as its order note.
    void openSale(const QString& note) {
        BillingState state;
        state.cartItems = {CartItem::fromProduct(kCatalogue[0], {}, 1)};
        state.orderNote = note;
        cart.publishState(state);
        // Drops whatever was recorded so far, so that a test sees only what the billing sends into
        // this open sale.
        cart.events.clear();
    }

    // Declared before `billing`, which holds a reference to the cart and reads the other members
    // through its callbacks. Members are destroyed in reverse order, so the billing goes first.
    test::ScriptedTableCart cart;
    QList<QrOrder> orders;
    QStringList calls;
    bool serverFails = false;
    QrOrderBilling billing{{
        .sale = cart,
        .orders = [this] { return orders; },
        .setStatus = [this](std::int64_t id, QString status) -> QCoro::Task<bool> {
            // Recorded before the throw, so a report that fails still counts as one call.
            calls.append(QStringLiteral("status %1 %2").arg(id).arg(status));
            if (serverFails) throw std::runtime_error("no connection");
            co_return true;
        },
        .closeSession = [this](QString billNo, QList<std::int64_t> ids, std::int64_t visit) -> QCoro::Task<bool> {
            QStringList text;
            // The ids keep the order they were handed over in, so the expected text checks that
            // order too.
            for (const std::int64_t id : ids) text.append(QString::number(id));
            calls.append(QStringLiteral("close %1 [%2] %3").arg(billNo, text.join(u','), QString::number(visit)));
            co_return true;
        },
        .products = [] { return kCatalogue; },
    }};
};

TEST_F(QrOrderBillingTest, APlanReplacesTheSaleLinesCustomerThenContext) {
    const QrBillPlan plan{.lines = {{.product = kCatalogue[0], .quantity = 2, .price = 12},
                                    {.product = kCatalogue[1], .quantity = 1}},
                          .customerName = "Asha",
                          .customerMobile = "9876543210",
                          .tableLabel = "T4",
                          .orderNote = "QR 17 · Table 4",
                          .reference = "QR 17"};
    billing.apply(plan);
    // Compared position by position. The cart is cleared first, since clearing later would wipe
    // the added lines. The dosa has no price in the plan and so no override.
    const QList<BillingEvent> expected = {
        ClearCartEvent{},
        AddProductToCartEvent{.product = kCatalogue[0], .quantity = 2, .priceOverride = 12},
        AddProductToCartEvent{.product = kCatalogue[1], .quantity = 1},
        SetCustomerEvent{.name = "Asha", .mobile = "9876543210"},
        SetBillContextEvent{.tableLabel = "T4", .orderNote = "QR 17 · Table 4"},
    };
    EXPECT_EQ(cart.events, expected);
}

TEST_F(QrOrderBillingTest, OnlyTheFirstBillCarryingTheReferenceEndsTheWatch) {
    struct Case {
        const char* what;
        std::int64_t visit;  // 0: a single order armed
        bool serverFails;
        QStringList expected;
    };
    // A failed report expects the same single call as a successful one, since a failure must not
    // lead to a second try. With the visit id -1 there is nothing the server could close, so no
    // call is expected at all.
    const Case cases[] = {
        {"an order", 0, false, {"status 17 done"}},
        {"an order whose report fails", 0, true, {"status 17 done"}},
        {"a visit", 5, false, {"close INV-9 [17,18] 5"}},
        {"a visit the server never numbered", -1, false, {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        serverFails = c.serverFails;
        // The same billing is armed again in each round, so every case also replaces the spent
        // watch of the one before.
        if (c.visit == 0)
            billing.arm("QR 17", 17);
        else
            billing.armSession("V-3", {17, 18}, c.visit, "T4");
        const QString notes = c.visit == 0 ? QStringLiteral("QR 17 · Table 4") : QStringLiteral("V-3 · QR 17 18");
        // The bill already carries the right notes but billCompleted is still false, so matching
        // the notes alone is not enough to end the watch.
        BillingState pending;  // checkout not finished yet
        pending.lastCompletedBill = Bill{.billNo = "INV-9", .notes = notes};
        cart.publishState(pending);
        // "QR 170" begins with "QR 17" and "V-30" with "V-3": a plain search for the reference
        // would take these bills for the guest's own.
        completeBill(c.visit == 0 ? QStringLiteral("QR 170 · Table 4") : QStringLiteral("V-30"), "INV-8");
        EXPECT_TRUE(calls.isEmpty()) << c.what << ": another guest's bill";
        completeBill(notes);
        completeBill(notes, "INV-10");  // the watch is spent
        EXPECT_EQ(calls, c.expected) << c.what;
    }
}

TEST_F(QrOrderBillingTest, ANewRoundOfTheVisitJoinsItsOpenBillUntilTheCounterMovesOn) {
    billing.armSession("V-3", {17}, 5, " T4 ");
    // Only 18 may join: 20 is of visit 6, the one line of 19 has quantity 0, 17 was taken when the
    // watch was armed, and 16 is already done.
    orders = {visitOrder(20, "20", 6, kTea), visitOrder(19, "19", 5, {{.name = "Tea", .qty = 0}}),
              visitOrder(18, "18", 5, kDosa, "accepted"), visitOrder(17, "17", 5, kTea),
              visitOrder(16, "16", 5, kTea, "done")};
    openSale("V-3 · QR 17 · Table 4");
    billing.takeNewRounds();
    // The label armed as " T4 " comes back trimmed. The note is rewritten with the new round's
    // number in front, "QR 17" becoming "QR 18 17", and keeps its reference and table.
    const QList<BillingEvent> expected = {
        AddProductToCartEvent{.product = kCatalogue[1], .quantity = 1},
        SetBillContextEvent{.tableLabel = "T4", .orderNote = "V-3 · QR 18 17 · Table 4"},
    };
    EXPECT_EQ(cart.events, expected);

    cart.events.clear();
    billing.takeNewRounds();  // 19 has nothing to bill: tried again, nothing else added
    EXPECT_EQ(cart.events.size(), 1);

    // This note lacks "V-3", so round 21 must stay out of the sale. It must not count as taken
    // either, because it is expected to join once the visit's bill is back.
    openSale("QR 99");  // another sale at the counter
    orders.prepend(visitOrder(21, "21", 5, kTea));
    billing.takeNewRounds();
    EXPECT_TRUE(cart.events.isEmpty());

    openSale("V-3 · QR 18 17 · Table 4");
    billing.takeNewRounds();
    ASSERT_FALSE(cart.events.isEmpty());
    completeBill("V-3 · QR 21 18 17 · Table 4");
    // The ids are in the order taken, 17, 18, 21, whereas the note lists the newest first. 19 is
    // missing because it never put a line into the bill.
    EXPECT_EQ(calls, QStringList{"close INV-9 [17,18,21] 5"});
}

TEST_F(QrOrderBillingTest, ATableBilledWithQrOrdersIsReportedOnce) {
    orders = {visitOrder(17, "17", 5, kTea), visitOrder(18, "18", 0, kTea), visitOrder(19, "19", 5, kTea, "done")};
    // A line id such as "qr-17-0" ties the line to order 17; "waiter-line" belongs to no QR order
    // and must be passed over.
    const TableSession billed{.lines = {{.lineId = "qr-17-0"}, {.lineId = "qr-18-0"}, {.lineId = "qr-19-0"},
                                        {.lineId = "waiter-line"}},
                              .status = TableSessionStatus::billed,
                              .billNo = "INV-4"};
    // This table also holds a line of order 17 but is not billed, so it must cause no report.
    const TableSession open{.lines = {{.lineId = "qr-17-1"}}};
    billing.reportTableBills({open, billed});
    billing.reportTableBills({open, billed});  // the next poll still lists them open
    // 17 belongs to visit 5, which is closed with the bill number; 18 has no visit and is marked
    // done by itself; 19 was done already. The second run adds nothing although `orders` still
    // shows 17 and 18 as new.
    EXPECT_EQ(calls, (QStringList{"close INV-4 [17] 5", "status 18 done"}));
}

}  // namespace
}  // namespace morvane
