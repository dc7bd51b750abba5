// Exchanges: the returned items' value clears the due, the rest pays for the new items, and the
// customer pays or gets back the difference; the new sale's notes say which.
#include "features/order/data/order_repository_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/support/order_test_shop.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

// The id of the seeded bill, which exchange() passes for each exchange it makes.
const QString kSale = QStringLiteral("b1");

// Ten of each item in stock, and a paid bill of a shirt (199) and two belts (100 each).
std::unique_ptr<test::OrderTestShop> seededShop(double due = 0) {
    auto shop = std::make_unique<test::OrderTestShop>();
    for (const auto& [id, price] :
         {std::pair{"shirt", 199.0}, {"belt", 100.0}, {"cap", 150.0}, {"jacket", 250.0}, {"socks", 40.0}}) {
        Product product = test::StockTestShop::productOf(id, 10);
        product.price = price;
        shop->stock().store(product);
    }
    // The order of the items matters: requests name them by position, "line:0" for the shirt and
    // "line:1" for the belts. The spaces around M are there for the notes test, which expects them
    // trimmed.
    Bill sale = shop->sale(kSale, QStringLiteral("INV-1"),
                           {{.productId = "shirt", .name = "Shirt", .price = 199, .quantity = 1, .variantLabel = " M "},
                            {.productId = "belt", .name = "Belt", .price = 100, .quantity = 2}});
    sale.dueAmount = due;
    sale.cashAmount = sale.total - due;
    sale.isPaid = due <= 0;
    shop->store(sale);
    return shop;
}

// Runs the repository's task to its end and hands back the new sale or the failure. `pay` is how a
// difference owed by the customer is settled, and it shows in the new sale's payment method.
std::expected<Bill, Failure> exchange(test::OrderTestShop& shop, const char* pay, ReturnRequest requested,
                                      std::vector<ExchangeItem> items, const char* mode = "cash") {
    return test::finish(shop.repository().exchangeItems(kSale, QString::fromLatin1(pay), std::move(requested),
                                                         QString::fromLatin1(mode), std::move(items)));
}

// Finds the return's bill by its id prefix. The first match is enough, since a shop here sees one
// exchange; none means that no return was stored.
std::optional<Bill> creditNoteOf(test::OrderTestShop& shop) {
    const QList<Bill> bills = shop.allBills();
    for (const Bill& bill : bills)
        if (bill.id.startsWith(QLatin1String("cn-"))) return bill;
    return std::nullopt;
}

TEST(BillExchange, TheFourWaysAnExchangeSettles) {
    // The returned value goes to the old due first and then to the new items. A shirt of 199
    // against a cap of 150 gives back 49; a belt of 100 against a jacket of 250 leaves 150 to
    // collect. With a due of 60, the belt leaves 40, just the price of the socks.
    const struct {
        const char* name;
        double due;
        const char* pay;
        ReturnRequest requested;
        ExchangeItem given;
        double givenBack;  // cash paid out on the credit note
        // The new items' full price, not the difference: the jacket's sale stays at 250 though
        // only 150 is collected.
        double total;
        double upi;
        // What the new sale leaves owing; the old bill's due is checked apart from it and must end
        // at 0.
        double onAccount;
        // Cash taken on the new sale, which is 0 in these rows: money handed back is booked on the
        // credit note instead.
        double cash;
        PaymentMethod method;
        bool paid;
        const char* lastNote;
    } cases[] = {
        {"new items cost less", 0, "cash", {{"line:0", 1}}, {"cap", 1}, -49, 150, 0, 0, 0, PaymentMethod::cash, true,
         "Refund ₹49.00"},
        {"new items cost more", 0, "upi", {{"line:1", 1}}, {"jacket", 1}, 0, 250, 150, 0, 0, PaymentMethod::upi, true,
         "Collect ₹150.00"},
        {"the difference on the customer's account", 0, "due", {{"line:1", 1}}, {"jacket", 1}, 0, 250, 0, 150, 0,
         PaymentMethod::due, false, "Collect ₹150.00"},
        {"the due takes what the new items leave", 60, "cash", {{"line:1", 1}}, {"socks", 1}, 0, 40, 0, 0, 0,
         PaymentMethod::cash, true, "Even exchange"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh shop for each case, so that stock starts at ten and the bill numbers at 0001.
        const std::unique_ptr<test::OrderTestShop> shop = seededShop(c.due);
        const std::expected<Bill, Failure> sale = exchange(*shop, c.pay, c.requested, {c.given});
        ASSERT_TRUE(sale) << sale.error().message.toStdString();

        const std::optional<Bill> note = creditNoteOf(*shop);
        ASSERT_TRUE(note);
        EXPECT_EQ(note->cashAmount, c.givenBack);
        // Everything from the second line on, so the check also fails if further lines follow the
        // sentence.
        EXPECT_EQ(note->notes.section(u'\n', 1), "Exchange — difference settled on the new sale");
        EXPECT_EQ(shop->bill(kSale).dueAmount, 0) << "the return cleared the due";

        EXPECT_EQ(sale->total, c.total);
        EXPECT_EQ(sale->upiAmount, c.upi);
        EXPECT_EQ(sale->dueAmount, c.onAccount);
        EXPECT_EQ(sale->cashAmount, c.cash);
        EXPECT_EQ(sale->paymentMethod, c.method);
        EXPECT_EQ(sale->isPaid, c.paid);
        EXPECT_TRUE(sale->notes.startsWith(QLatin1String("EXCHANGE for INV-1\n")));
        EXPECT_EQ(sale->notes.section(u'\n', -1), c.lastNote);
        EXPECT_EQ(sale->billNo, "INV-A1B2-0001");
        // The sale handed back must equal the stored one in full, so a caller can show it without
        // reading it again.
        EXPECT_EQ(*sale, shop->bill(sale->id));
        EXPECT_EQ(shop->stock().product(c.given.productId).stock, 9);
        // The next number moves on to 0002 only if the exchange took 0001 for good; otherwise the
        // next sale would get the same number.
        EXPECT_EQ(test::finish(shop->repository().nextBillNo()).value(), "INV-A1B2-0002") << "its number was committed";
    }
}

TEST(BillExchange, TheNotesNameWhatCameBackWithItsVariantAndQuantity) {
    const std::unique_ptr<test::OrderTestShop> shop = seededShop();
    Bill sale = shop->bill(kSale);
    // Raised from 2 to a fraction so that part of a unit can come back, which the notes must show
    // with decimals.
    sale.items[1].quantity = 2.5;
    shop->store(sale);
    const std::expected<Bill, Failure> exchanged =
        exchange(*shop, "cash", {{"line:0", 1}, {"line:1", 1.5}}, {{"jacket", 2}});
    ASSERT_TRUE(exchanged);
    // The second line alone: the variant stands trimmed after the name, a whole quantity has no
    // decimals and 1.5 is written with two.
    EXPECT_EQ(exchanged->notes.section(u'\n', 1, 1), "Returned: Shirt · M × 1, Belt × 1.50");
}

TEST(BillExchange, RefusalsBeforeTheReturnWriteNothing) {
    const std::unique_ptr<test::OrderTestShop> shop = seededShop();
    // One in stock against the two asked for below; it is refused only because overselling is
    // turned off on the next line.
    shop->stock().store(test::StockTestShop::productOf("scarce", 1));
    shop->allowOversell = false;
    // The voided bill carries the same items as the good one, so its state alone is the reason for
    // the refusal.
    Bill voided = shop->sale(QStringLiteral("v"), QStringLiteral("INV-9"), shop->bill(kSale).items);
    voided.isVoided = true;
    shop->store(voided);
    // Counted after the set-up, so the products and the voided bill stored above do not enter the
    // comparison.
    const qsizetype bills = shop->allBills().size();
    const qsizetype movements = shop->stock().movements().size();

    const struct {
        const char* name;
        QString billId;
        ReturnRequest requested;
        std::vector<ExchangeItem> items;
        const char* message;
    } refusals[] = {
        {"no such bill", QStringLiteral("nope"), {{"line:0", 1}}, {{"cap", 1}}, "Bill not found"},
        {"no such item", kSale, {{"line:0", 1}}, {{"ghost", 1}}, "Replacement item was not found"},
        {"nothing given", kSale, {{"line:0", 1}}, {{"cap", 0}}, "Add the item you are giving in exchange"},
        {"nothing taken back", kSale, {{"line:0", 0}}, {{"cap", 1}}, "Select at least one item to take back"},
        {"not enough stock", kSale, {{"line:0", 1}}, {{"scarce", 2}}, "Only 1.0 left for scarce"},
        {"a voided bill", QStringLiteral("v"), {{"line:0", 1}}, {{"cap", 1}}, "Cannot return a voided bill"},
    };
    // The cases share one shop, which works only because a refusal writes nothing. The repository
    // is called directly, as exchange() would always name the seeded bill.
    for (const auto& [name, billId, requested, items, message] : refusals) {
        SCOPED_TRACE(name);
        const std::expected<Bill, Failure> refused = test::finish(shop->repository().exchangeItems(
            billId, QStringLiteral("cash"), requested, QStringLiteral("cash"), items));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, message);
    }
    // The request must be checked in full, new items and their stock included, before the return
    // is stored; otherwise a refusal over the scarce item would leave a credit note with no sale
    // beside it.
    EXPECT_EQ(shop->allBills().size(), bills);
    EXPECT_EQ(shop->stock().movements().size(), movements);
}

TEST(BillExchange, WithStockNotTrackedNeitherSideMovesStock) {
    const std::unique_ptr<test::OrderTestShop> shop = seededShop();
    shop->stock().tracksStock = false;
    ASSERT_TRUE(exchange(*shop, "cash", {{"line:0", 1}}, {{"cap", 1}}));
    EXPECT_TRUE(shop->stock().movements().isEmpty());
    EXPECT_EQ(shop->stock().product("shirt").stock, 10);
    EXPECT_EQ(shop->stock().product("cap").stock, 10);
    // The return is still recorded on the old bill, whether or not stock is tracked, so what came
    // back stays known there.
    EXPECT_EQ(shop->bill(kSale).items[0].returnedQty, 1);
}

TEST(BillExchange, WithStockTrackedTheReturnComesInAndTheNewItemsGoOut) {
    const std::unique_ptr<test::OrderTestShop> shop = seededShop();
    const std::expected<Bill, Failure> sale = exchange(*shop, "cash", {{"line:0", 1}}, {{"cap", 2}});
    ASSERT_TRUE(sale);
    // One shirt comes back to the ten, and two caps leave theirs.
    EXPECT_EQ(shop->stock().product("shirt").stock, 11);
    EXPECT_EQ(shop->stock().product("cap").stock, 8);
    const QList<StockMovement> movements = shop->stock().movements();
    // Looks for the movement by its type, so the check does not depend on where the return's
    // movement stands in the list.
    const auto out = std::find_if(movements.begin(), movements.end(),
                                  [](const StockMovement& movement) { return movement.type == StockMovementType::sale; });
    ASSERT_NE(out, movements.end());
    EXPECT_EQ(out->productId, "cap");
    // The outgoing movement carries the new sale's number, not that of the bill being exchanged.
    EXPECT_EQ(out->referenceNo, sale->billNo);
}

}  // namespace
}  // namespace morvane
