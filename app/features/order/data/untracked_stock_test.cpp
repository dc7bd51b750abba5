// A shop that does not track stock takes none at a sale, so nothing that undoes a sale may give
// any back: a void, a return, an edit, nor the journals that finish a void or a return after a
// stop. Voids and returns put stock back, so such a shop's stock only grew.
#include "features/order/data/order_repository_impl.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

// Each case sells 3 of a tea whose stock is 10, undoes the sale in its own way, and must leave
// both the stock and the movement list as they were before the sale.
TEST(UntrackedStockTest, NoVoidReturnOrEditOfABillNorTheirRecoveryMovesStock) {
    const struct {
        const char* name;
        std::function<void(test::SaleTestShop& shop, const Bill& sale)> undo;
    } undoings[] = {
        {"a void",
         [](test::SaleTestShop& shop, const Bill& sale) {
             ASSERT_TRUE(shop.orders().repository().voidBill(sale.id));
             EXPECT_TRUE(shop.orders().bill(sale.id).isVoided);
         }},
        {"a return",
         [](test::SaleTestShop& shop, const Bill& sale) {
             // Returns 2 of the 3 sold and refunds them in cash. The returned quantity is checked
             // so that an unmoved stock can't come from a return that did nothing.
             ASSERT_TRUE(shop.orders().repository().returnItems(sale.id, {{QStringLiteral("tea"), 2}},
                                                                QStringLiteral("cash")));
             EXPECT_EQ(shop.orders().bill(sale.id).items[0].returnedQty, 2);
         }},
        {"an edit",
         [](test::SaleTestShop& shop, const Bill& sale) {
             // The cart is cleared before the bill is loaded, so the edit holds only the bill's
             // own line. Completing with 1 instead of 3 lowers the sold quantity by 2, which a
             // tracked stock would get back.
             shop.bloc().add(ClearCartEvent{});
             shop.bloc().add(LoadBillForEditEvent{sale});
             shop.bloc().add(UpdateQuantityEvent{QStringLiteral("tea"), 1});
             shop.complete();
             EXPECT_EQ(shop.orders().bill(sale.id).items[0].quantity, 1);
         }},
        {"a void stopped after its journal",
         [](test::SaleTestShop& shop, const Bill& sale) {
             CheckoutJournal& journal = shop.orders().repository().checkoutJournal();
             // Begins the void in the journal without voiding the bill, as if the app had stopped
             // there. The entry still lists the 3 teas to put back, so it is the recovery that has
             // to leave the stock alone.
             journal.beginVoid(sale.id, sale.billNo, {{.productId = "tea", .quantity = 3}});
             EXPECT_TRUE(journal.recoverVoid(shop.stock().repository(), false));
             EXPECT_TRUE(shop.orders().bill(sale.id).isVoided);
         }},
        {"a return stopped after its journal",
         [](test::SaleTestShop& shop, const Bill& sale) {
             // The plan is filled in by hand to stand for a return that stopped once it was
             // journalled: 2 teas taken back, 20 refunded and paid out in cash, and one stock
             // movement of 2. Finding `cn-r1` afterwards shows that the recovery did save the
             // credit note.
             const ReturnPlan plan{
                 .billId = sale.id,
                 .billNo = sale.billNo,
                 .creditId = QStringLiteral("cn-r1"),
                 .creditNo = QStringLiteral("CN-1"),
                 .refund = 20,
                 .mode = QStringLiteral("cash"),
                 .takes = {ReturnTake::of(0, sale.items[0], 2)},
                 .payout = 20,
                 .movements = {{.productId = "tea", .quantity = 2, .note = QStringLiteral("RETURN cn-r1")}}};
             ReturnJournal& journal = shop.orders().repository().returnJournal();
             journal.begin(plan);
             EXPECT_TRUE(journal.recover());
             EXPECT_TRUE(shop.orders().findBill(QStringLiteral("cn-r1")));
         }},
    };
    for (const auto& [name, undo] : undoings) {
        SCOPED_TRACE(name);
        test::SaleTestShop shop;
        // Set before the sale, so the sale itself takes nothing: the stock stays 10 instead of
        // falling to 7.
        shop.stock().tracksStock = false;
        shop.add(shop.stored(QStringLiteral("tea"), 10), 3);
        shop.complete();
        ASSERT_TRUE(shop.state().lastCompletedBill);
        // A copy, since the edit case completes the cart again and may replace the shop's last
        // completed bill.
        const Bill sale = *shop.state().lastCompletedBill;
        undo(shop, sale);
        // A void that gave stock back would show 13 here, and a return of two 12.
        EXPECT_EQ(shop.stock().product(QStringLiteral("tea")).stock, 10);
        // The movement list is checked as well, because movements that cancel out would leave the
        // stock at 10.
        EXPECT_TRUE(shop.stock().movements().isEmpty());
    }
}

}  // namespace
}  // namespace morvane
