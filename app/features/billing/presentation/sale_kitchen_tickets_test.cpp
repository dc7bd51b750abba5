// The counter's kitchen key over the real floor owner and the one send road: which table the
// sale belongs to, and what the cashier is told of a ticket that printed or did not.
#include "features/billing/presentation/sale_kitchen_tickets.h"

#include <gtest/gtest.h>

#include "features/billing/domain/sale_table_bridge.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/scripted_kot_printing.h"
#include "tests/support/started_task.h"
#include "tests/support/synced_stowbox.h"

namespace morvane {
namespace {

// Only the active table varies, set directly by the tests through `table`; the other answers are
// fixed because these tests never complete a bill or draw a token.
class OneTable final : public SaleTableBridge {
public:
    std::optional<SaleTableDetails> activeSession() const override { return table; }
    QCoro::Task<QString> ensureTokenNo() override { co_return QString(); }
    bool drawsTokenNo() const override { return false; }
    bool onBillCompleted(const Bill&) override { return true; }
    bool canBill(const QString&) override { return true; }
    std::optional<SaleTableDetails> table;
};

// Members are built in the order they are declared and many keep references to earlier ones, so
// the boxes and timers come first and `kitchen` last. The constructor body runs once all of them
// exist.
class SaleKitchenTicketsTest : public ::testing::Test {
protected:
    SaleKitchenTicketsTest() {
        // The session is saved before the floor is loaded, so the bloc starts with two teas
        // waiting on s1.
        store.saveSessions({TableSession{.id = "s1", .tableId = "t5", .tableLabel = "T5",
                                         .lines = {TableOrderLine{.lineId = "l1", .productId = "tea", .name = "Tea",
                                                                  .quantity = 2}}}});
        bloc.add(LoadRestaurantFloor{});
    }
    // Runs the send to its end without real waiting: the fake clock moves in steps of 50, at most
    // 100 times, 5000 in all. The limit keeps a send that never finishes from hanging the test.
    KitchenSendResult send() {
        test::StartedTask<KitchenSendResult> started(kitchen.sendForSession("s1"));
        for (int step = 0; step < 100 && !started.done(); ++step) timers.advance(50);
        return started.result();
    }

    test::SyncedStowbox db;
    test::FakeTimerSource timers;
    RestaurantStore store{db.restaurantBoxes(), db.meta, db.clock, [] {}};
    RestaurantAuditLog audit{db.settings, db.clock, [] { return QString(); }};
    RestaurantBloc bloc{{.store = store, .audit = audit, .clock = db.clock}};
    test::ScriptedKotPrinting printing;
    const KotOperations kot{{.timers = timers, .printing = printing}};
    OneTable tables;
    // The named shop lets a test check that the callback's answer reaches the printed ticket.
    SaleKitchenTickets kitchen{tables, kot, bloc, [] { return std::optional<Shop>(Shop{.name = "Udupi Cafe"}); }};
};

// Goes through three stages: no table, a table without a session, and a table with one. Only the
// last gives a session id.
TEST_F(SaleKitchenTicketsTest, TheActiveTableIsTheOneTheSaleBelongsTo) {
    EXPECT_FALSE(kitchen.activeSessionId());
    EXPECT_EQ(kitchen.activeTableLabel(), "");
    tables.table = SaleTableDetails{.tableLabel = "T5"};  // a table without its session yet
    EXPECT_FALSE(kitchen.activeSessionId());
    tables.table->sessionId = "s1";
    EXPECT_EQ(kitchen.activeSessionId(), "s1");
    EXPECT_EQ(kitchen.activeTableLabel(), "T5");
}

// Three sends in a row on one session: a failed print, a print after more was ordered, and one
// with nothing new. The order matters, as each send builds on what the one before left in the
// session.
TEST_F(SaleKitchenTicketsTest, ATicketCountsAsSentOnlyOnceItsPrinterTookIt) {
    printing.fail("k", 1);  // a ticket without jobs prints on the default kitchen printer
    EXPECT_EQ(send(), (KitchenSendResult{.sent = false, .message = "KOT #1 saved — printers unavailable (retry later)"}));
    EXPECT_EQ(printing.tickets.last().shopName, "Udupi Cafe");

    // The session is copied from the bloc's state after the first send, so the update keeps what
    // that send recorded.
    TableSession more = bloc.state().sessions[0];
    // Going from 2 to 3 teas gives the second send something new to cut.
    more.lines[0].quantity = 3;
    bloc.add(UpdateTableSession{more});
    // This ticket is number 2: the first kept its number although it did not print.
    const KitchenSendResult printed = send();
    EXPECT_TRUE(printed.sent);
    EXPECT_EQ(printed.message, "KOT #2 printed (1 printer)");
    // Nothing changed since the last ticket, so none is cut, and that also counts as not sent.
    EXPECT_EQ(send(), (KitchenSendResult{.sent = false, .message = "No new items to send"}));
}

}  // namespace
}  // namespace morvane
