// Receipt prints and quick print: whether a print can be tried at all, what the state then says,
// and quick print's bill paid in cash with the next sale started at once.
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <gtest/gtest.h>

#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

using Status = SalePrintResult::Status;

// Each test starts with tea at a stock of 10 and a price of 50, and a stored shop whose name can
// stand in for an empty one.
class BillingPrintTest : public ::testing::Test {
protected:
    BillingPrintTest() {
        tea = shop.stored(QStringLiteral("tea"), 10, 50);
        shop.shop = Shop{.name = QStringLiteral("Stored Shop"), .gstNumber = QStringLiteral("27ABCDE1234F1Z5")};
    }

    test::SaleTestShop shop;
    Product tea;
};

// The cases share one shop and run in turn, so stock and printed receipts add up across them; the
// counts after the loop depend on that.
TEST_F(BillingPrintTest, QuickPrintSavesACashBillPrintsItAndStartsTheNextSale) {
    struct Case {
        const char* name;
        bool savedPrinter;
        bool relay;
        SalePrintResult result;
        bool printSuccess;
        std::optional<QString> error;
        std::optional<QString> printMessage;
    };
    // The third case leaves its result empty because canPrint stops it before the printer is
    // asked. The fourth has no saved printer either, but the relay alone lets it through.
    const Case cases[] = {
        {"printed", true, false, {Status::printed, "Printed"}, true, std::nullopt, QStringLiteral("Printed")},
        {"the printer failed", true, false, {Status::failed, "Paper out"}, false, QStringLiteral("Paper out"),
         std::nullopt},
        {"no printer and no relay", false, false, {}, false,
         QStringLiteral("Bill saved. Select a printer to print receipts."), std::nullopt},
        {"a relay login without a printer", false, true, {Status::printed, "Sent"}, true, std::nullopt,
         QStringLiteral("Sent")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shop.printer.savedPrinter = c.savedPrinter;
        shop.printer.relay = c.relay;
        shop.printer.result = c.result;
        shop.add(tea, 2);
        shop.bloc().add(SetCustomerEvent{QStringLiteral("Asha"), QStringLiteral("9876543210")});
        // Leaves the full 100 of two teas as due for a named customer, so the checks below show
        // that quick print's cash tender replaces this settlement.
        shop.bloc().add(SetSettlementEvent{0, 0, 0, 100});
        shop.quickPrint({.shop = {.shopName = QString()}});

        const BillingState& state = shop.state();
        // The new sale starts in all four cases, failed prints included, because the bill is
        // stored before printing begins.
        EXPECT_TRUE(state.cartItems.isEmpty());
        EXPECT_EQ(state.customerName, kWalkInCustomer);
        EXPECT_TRUE(state.billCompleted);
        EXPECT_FALSE(state.isPrinting || state.isQuickPrinting);
        EXPECT_EQ(state.printSuccess, c.printSuccess);
        EXPECT_EQ(state.error, c.error);
        EXPECT_EQ(state.printMessage, c.printMessage);
        ASSERT_TRUE(state.lastCompletedBill);
        const Bill& bill = *state.lastCompletedBill;
        EXPECT_EQ(bill.paymentMethod, PaymentMethod::cash);
        EXPECT_EQ(bill.cashAmount, 100);
        EXPECT_EQ(bill.dueAmount, 0) << "quick print saves a due customer's bill as paid";
        EXPECT_TRUE(bill.isPaid);
        // The stored bill must equal the one the state hands to the screens, field for field.
        EXPECT_EQ(shop.orders().bill(bill.id), bill);
    }
    // Three of four cases reach the printer: a failed attempt counts as well, and only the one
    // without printer or relay is missing. It is an ASSERT because the next line reads the first
    // entry.
    ASSERT_EQ(shop.printer.receipts.size(), 3);
    EXPECT_EQ(shop.printer.receipts[0].shop.name, "Stored Shop") << "an empty name falls back to the stored shop";
    // Four sales of 2 take 8 from the 10 in stock, so a failed print gives nothing back.
    EXPECT_EQ(shop.stock().product(tea.id).stock, 2);
}

TEST_F(BillingPrintTest, QuickPrintRefusals) {
    shop.quickPrint();
    EXPECT_EQ(shop.state().error, "Cart is empty");

    const Bill bill = shop.orders().sale(QStringLiteral("b1"), QStringLiteral("INV-9"),
                                         {{.productId = "tea", .name = "Tea", .price = 50, .quantity = 1}});
    // Loading the bill puts the engine in edit mode, which quick print checks before it looks at
    // the cart.
    shop.bloc().add(LoadBillForEditEvent{bill});
    shop.quickPrint();
    EXPECT_EQ(shop.state().error, "Use Checkout to save changes on this bill");
    // The stored bill is unchanged and no second one stands beside it.
    EXPECT_EQ(shop.bills(), QList<Bill>{bill});
}

TEST_F(BillingPrintTest, QuickPrintOfATableBillHandsItToTheTableAndNeverTakesAnUnapprovedDiscount) {
    shop.tables.session = SaleTableDetails{.tableId = "t1", .tableLabel = "T1", .sessionId = "s1", .tokenNo = "12"};
    // The tea is added once: the refusal below has to leave the cart as it is, since the second
    // quick print sells the same lines.
    shop.add(tea, 2);
    shop.bloc().add(SetDiscountEvent{DiscountType::flat, 20});
    shop.quickPrint();
    EXPECT_EQ(shop.state().error, "A discount on a table bill needs the manager PIN. Use Checkout to save this bill.");
    EXPECT_TRUE(shop.bills().isEmpty());

    shop.bloc().add(SetDiscountEvent{DiscountType::none, 0});
    shop.quickPrint();
    ASSERT_TRUE(shop.state().lastCompletedBill);
    const Bill& bill = *shop.state().lastCompletedBill;
    EXPECT_EQ(bill.sessionId, "s1");
    EXPECT_EQ(bill.tokenNo, "12");
    // One entry, for the bill that was saved; the refused attempt handed nothing to the table.
    EXPECT_EQ(shop.tables.handedOver, QList<QString>{bill.id});
}

TEST_F(BillingPrintTest, AReceiptPrintsOnlyWhereItCanAndFollowsWithATokenSlipWhenAsked) {
    const Bill bill = shop.orders().sale(QStringLiteral("b1"), QStringLiteral("INV-9"),
                                         {{.productId = "tea", .name = "Tea", .price = 50, .quantity = 1}});
    Bill withToken = bill;
    withToken.tokenNo = QStringLiteral("5");

    // With neither printer nor relay, the refusal comes before anything is sent, so the receipt
    // list stays empty.
    shop.printer.savedPrinter = false;
    shop.bloc().add(PrintReceiptEvent{.bill = bill});
    EXPECT_EQ(shop.state().error,
              "Plug in the USB printer. It is used automatically when Windows shows POS58 Printer.");
    EXPECT_TRUE(shop.printer.receipts.isEmpty());

    // A waiter's receipt goes through the relay; its token slip is not printed here.
    shop.printer.relay = true;
    shop.printer.separateTokenSlips = true;
    shop.bloc().add(PrintReceiptEvent{.bill = withToken});
    EXPECT_TRUE(shop.state().printSuccess);
    // The refusal from the print before must be gone, not just joined by a success.
    EXPECT_EQ(shop.state().error, std::nullopt);
    EXPECT_TRUE(shop.printer.tokenSlips.isEmpty());

    // Now a local printer without the relay, the one setting here in which a separate slip may
    // print. Two receipts follow, but only the second bill carries a token, so a single slip is
    // expected.
    shop.printer.relay = false;
    shop.printer.savedPrinter = true;
    shop.bloc().add(PrintReceiptEvent{.bill = bill});
    shop.bloc().add(PrintReceiptEvent{.bill = withToken});
    EXPECT_EQ(shop.printer.tokenSlips, QList<QString>{QStringLiteral("5")});

    // The last print succeeded, so this also shows that a failure takes the earlier success back.
    shop.printer.result = {Status::failed, QStringLiteral("Printer offline")};
    shop.bloc().add(PrintReceiptEvent{.bill = bill});
    EXPECT_FALSE(shop.state().printSuccess);
    EXPECT_EQ(shop.state().error, "Printer offline");
}

}  // namespace
}  // namespace morvane
