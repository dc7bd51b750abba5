// The cart as the engine builds it: live stock refuses what the shelf cannot give, lots are
// picked earliest expiry first, equal additions merge, and only changed states are published.
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <gtest/gtest.h>

#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

// Each test gets a fresh shop and drives its bloc with events, then reads the state back straight
// after add(), so a handler has to finish its work before add() returns. Stock and orders are set
// up through the shop's helpers, and the published states collect beside it for tests that ask
// whether an event was heard at all.
class BillingBlocTest : public ::testing::Test {
protected:
    // The listener reads the shop's state at the moment of the signal, so each entry is the state
    // as it stood at that emission. It is connected before a test sends its first event, so
    // nothing a test triggers is missed.
    BillingBlocTest() {
        QObject::connect(&shop.bloc(), &BillingBloc::stateChanged, [this] { emitted.append(shop.state()); });
    }

    // Tests call this at different points, one of them with a filled cart, so the flag has to
    // count for the events that follow it and not just for a new bloc.
    void blockOversell() { shop.orders().allowOversell = false; }

    test::SaleTestShop shop;
    QList<BillingState> emitted;
};

TEST_F(BillingBlocTest, CheckoutInputsAreStoredAsTheirEventsSay) {
    struct Case {
        const char* name;
        BillingEvent event;
        // Looks only at the fields its case is about; the rest of the state is left unchecked.
        std::function<bool(const BillingState&)> holds;
    };
    const Case cases[] = {
        {"service charge percent wins over a flat amount", SetServiceChargeEvent{10, 50},
         [](const BillingState& s) { return s.serviceChargePercent == 10 && s.serviceChargeFlat == 0; }},
        {"a flat service charge without a percent", SetServiceChargeEvent{0, 50},
         [](const BillingState& s) { return s.serviceChargeFlat == 50; }},
        {"an empty name is the walk-in customer", SetCustomerEvent{QString(), QStringLiteral("98")},
         [](const BillingState& s) { return s.customerName == kWalkInCustomer && s.customerMobile == "98"; }},
        {"a name of one space stays", SetCustomerEvent{QStringLiteral(" ")},
         [](const BillingState& s) { return s.customerName == " "; }},
        {"the GSTIN trimmed and in capitals", SetCustomerGstinEvent{QStringLiteral(" 27abcde1234f1z5 ")},
         [](const BillingState& s) { return s.customerGstin == "27ABCDE1234F1Z5"; }},
        {"negative tenders count as none; two tenders are a split", SetSettlementEvent{-5, 40, 60, 0},
         [](const BillingState& s) {
             // The -5 in cash is stored as 0, which leaves 40 and 60 as the two tenders that make
             // the bill a split.
             return s.cashAmount == 0 && s.paymentMethod == PaymentMethod::split;
         }},
        {"a due alone is a due bill", SetSettlementEvent{0, 0, 0, 100},
         [](const BillingState& s) { return s.paymentMethod == PaymentMethod::due; }},
        {"table label and order note trimmed", SetBillContextEvent{QStringLiteral(" T4 "), QStringLiteral(" hot ")},
         [](const BillingState& s) { return s.tableLabel == "T4" && s.orderNote == "hot"; }},
        {"a discount is kept as entered", SetDiscountEvent{DiscountType::percent, 150},
         [](const BillingState& s) { return s.discountValue == 150; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing puts the state back to its defaults, so no case inherits from the one before:
        // the flat charge of 50 would otherwise start with the 10 percent of the first case still
        // set.
        shop.bloc().add(ClearCartEvent{});
        shop.bloc().add(c.event);
        EXPECT_TRUE(c.holds(shop.state()));
    }
}

TEST_F(BillingBlocTest, AnEventThatChangesNothingPublishesNothing) {
    // These three are no-ops only on a fresh state: the rate is already 0, the cart is already
    // empty, and no line answers to the id. After any change to the cart, the clear would publish.
    shop.bloc().add(SetGstPercentEvent{0});
    shop.bloc().add(ClearCartEvent{});
    shop.bloc().add(UpdateQuantityEvent{QStringLiteral("nothing"), 2});
    EXPECT_TRUE(emitted.isEmpty());
}

TEST_F(BillingBlocTest, AddingTakesOneStepOfTheUnitWhenNoQuantityIsGiven) {
    Product rice = shop.stored(QStringLiteral("rice"), 10);
    rice.unit = QStringLiteral("kg");
    // The unit was changed on the local copy only, so it is stored again to keep the shelf's
    // record in step with the product handed to the cart.
    shop.stock().store(rice);
    shop.add(rice, 0);
    shop.add(shop.stored(QStringLiteral("soap"), 10), 0);
    ASSERT_EQ(shop.state().cartItems.size(), 2);
    // A quantity of 0 stands for none given. For kg the step is 0.001, while the soap, whose unit
    // was left as it came, gets a whole 1.
    EXPECT_DOUBLE_EQ(shop.state().cartItems[0].quantity, 0.001);
    EXPECT_DOUBLE_EQ(shop.state().cartItems[1].quantity, 1);
}

TEST_F(BillingBlocTest, BlockedOversellRefusesWhatTheShelfCannotGive) {
    blockOversell();
    const Product tea = shop.stored(QStringLiteral("tea"), 2);
    shop.add(tea);
    shop.add(tea);
    // The cart holds 2 and the shelf has 2, so a third would make 3. The add is refused as a whole
    // and the line stays at 2.
    shop.add(tea);
    ASSERT_EQ(shop.state().cartItems.size(), 1);
    EXPECT_EQ(shop.state().cartItems[0].quantity, 2);
    EXPECT_EQ(shop.state().error, "Only 2.0 left for tea (already 2.0 in cart)");
    EXPECT_EQ(shop.state().errorKind, SaleErrorKind::lowStock);

    // The note would put this tea on a line of its own, yet the 2 on the first line still count
    // against the shelf. Checked line by line, 1 out of 2 would have passed.
    shop.bloc().add(AddProductToCartEvent{.product = tea, .quantity = 1, .note = QStringLiteral("no sugar")});
    EXPECT_EQ(shop.state().error, "Only 2.0 left for tea");
    // An update names the new total and not an addition, so it is 3 that is measured against the 2
    // on the shelf.
    shop.bloc().add(UpdateQuantityEvent{tea.id, 3});
    EXPECT_EQ(shop.state().error, "Only 2.0 left for tea");

    const Product salt = shop.stored(QStringLiteral("salt"), 0);
    shop.add(salt);
    EXPECT_EQ(shop.state().error, "salt is out of stock");
    EXPECT_EQ(shop.state().errorKind, SaleErrorKind::outOfStock);
    shop.add(Product{.id = QStringLiteral("custom-1"), .name = QStringLiteral("Gift wrap"), .price = 20});
    // The same add of salt was refused a moment ago at stock 0; being listed as a recipe item is
    // all that has changed.
    shop.stock().recipes.recipeItems.insert(QStringLiteral("salt"));
    shop.add(salt);
    // The three lines are tea, gift wrap and salt, which also shows that the refused tea with a
    // note left no line behind.
    EXPECT_EQ(shop.state().cartItems.size(), 3) << "custom items and recipe items skip the shelf";
}

TEST_F(BillingBlocTest, AQuantityGoesDownEvenWithAnEmptyShelfAndToZeroRemovesTheLine) {
    const Product tea = shop.stored(QStringLiteral("tea"), 5);
    shop.add(tea, 4);
    blockOversell();
    // Storing the same id again replaces the record, so the shelf drops to 0 while the cart still
    // holds 4.
    shop.stock().store(test::StockTestShop::productOf(QStringLiteral("tea"), 0));
    // Going from 4 to 2 is accepted though 2 is more than the shelf's 0. A check of the new total
    // alone would trap the cashier at 4.
    shop.bloc().add(UpdateQuantityEvent{tea.id, 2});
    EXPECT_EQ(shop.state().cartItems[0].quantity, 2);
    shop.bloc().add(UpdateQuantityEvent{shop.state().cartItems[0].lineId, 0});
    EXPECT_TRUE(shop.state().cartItems.isEmpty());
}

TEST_F(BillingBlocTest, RemovingByProductTakesEveryLineOfItByLineOnlyThatLine) {
    const Product tea = shop.stored(QStringLiteral("tea"), 9);
    shop.add(tea);
    shop.bloc().add(AddProductToCartEvent{.product = tea, .quantity = 1, .note = QStringLiteral("strong")});
    shop.add(shop.stored(QStringLiteral("salt"), 9));
    ASSERT_EQ(shop.state().cartItems.size(), 3) << "a note makes a line of its own";
    // A line id takes out only one of the two tea lines; the product id further down then finds
    // the tea that is left and spares the salt.
    shop.bloc().add(RemoveProductFromCartEvent{shop.state().cartItems[0].lineId});
    EXPECT_EQ(shop.state().cartItems.size(), 2);
    shop.bloc().add(RemoveProductFromCartEvent{tea.id});
    ASSERT_EQ(shop.state().cartItems.size(), 1);
    EXPECT_EQ(shop.state().cartItems[0].product.id, "salt");
}

TEST_F(BillingBlocTest, BatchesPickTheLotExpiringFirstAndWarnWhenItIsNear) {
    shop.switches.batches = true;
    const Product milk = shop.stored(QStringLiteral("milk"), 8);
    // The later lot is stored first, so a pick by order of storage would give L2 and fail the
    // test.
    StockLot later = test::StockTestShop::lotOf(QStringLiteral("L2"), milk.id, 4, QStringLiteral("B2"), shop.stock().inDays(90));
    StockLot sooner = test::StockTestShop::lotOf(QStringLiteral("L1"), milk.id, 4, QStringLiteral("B1"), shop.stock().inDays(10));
    sooner.sellingPrice = 12;
    sooner.mrp = 15;
    shop.stock().store(later);
    shop.stock().store(sooner);

    shop.add(milk);
    const CartItem& line = shop.state().cartItems.at(0);
    EXPECT_EQ(line.lotId, "L1");
    EXPECT_EQ(line.batchNo, "B1");
    EXPECT_EQ(line.expiryMs, sooner.expiry->toMSecsSinceEpoch());
    EXPECT_EQ(line.lotMrp, 15);
    EXPECT_EQ(line.priceOverride, 12);
    const QDate expiry = sooner.expiry->date();
    // Day and month are padded to two digits, so the 5th of March 2031 would read 05/03/2031.
    EXPECT_EQ(shop.state().error, QStringLiteral("milk is near expiry (%1/%2/%3)")
                                      .arg(expiry.day(), 2, 10, QLatin1Char('0'))
                                      .arg(expiry.month(), 2, 10, QLatin1Char('0'))
                                      .arg(expiry.year()));
    // Here the error is a warning and not a refusal: the line is in the cart with its lot, whereas
    // lowStock and outOfStock come with an add that was turned down.
    EXPECT_EQ(shop.state().errorKind, SaleErrorKind::nearExpiry);
}

// A shop edited the item's price from 50 to 45 and went on selling at 50: the opening stock's
// lot had been given the item's figures of its day, and the counter took them as the lot's own.
// Only figures a batch holds as its own price a sale; the copies older stores kept never do.
TEST_F(BillingBlocTest, ALotSellsAtItsOwnPriceOnlyAndElseAtTheItemsEditedPrice) {
    shop.switches.batches = true;
    struct Case {
        const char* name;
        QString batchNo;
        bool ownPrices;
        // No value means the line sells at the item's own 45.
        std::optional<double> charged;  // the line's price override
        double mrp;                     // the MRP the line carries
    };
    // A lot's price is charged only when it has a batch number and also holds its figures as its
    // own. The second case lacks the flag, the third lacks the batch, and both fall back to 45 and
    // an MRP of 55.
    const Case cases[] = {
        {"an open lot an older store gave the item's 50", QString(), false, std::nullopt, 55},
        {"batch B7 an older store gave the item's 50", QStringLiteral("B7"), false, std::nullopt, 55},
        {"an open lot holding figures as its own", QString(), true, std::nullopt, 55},
        {"batch B7, priced 48 and MRP 52 by the shop", QStringLiteral("B7"), true, 48, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Product rice = shop.stored(QStringLiteral("rice"), 5, 45);
        rice.mrp = 55;
        shop.stock().store(rice);
        StockLot lot = test::StockTestShop::lotOf(QStringLiteral("L1"), rice.id, 5, c.batchNo);
        // The lot's figures, 48 and 52 or 50 and 60, all differ from the item's 45 and 55, so the
        // price on the line shows where it was taken from.
        lot.sellingPrice = c.ownPrices ? 48 : 50;
        lot.mrp = c.ownPrices ? 52 : 60;
        lot.ownPrices = c.ownPrices;
        shop.stock().store(lot);

        // Without the clear, the line of the case before would still be in the cart, and the
        // checks below read the line at index 0.
        shop.bloc().add(ClearCartEvent{});
        shop.add(rice);
        const CartItem& line = shop.state().cartItems.at(0);
        EXPECT_EQ(line.priceOverride, c.charged);
        // A lotPrice of 0 marks a line that sells at the item's price.
        EXPECT_EQ(line.lotPrice, c.charged.value_or(0)) << "the line says whose price it took";
        EXPECT_EQ(line.lotMrp, c.mrp);
        EXPECT_EQ(line.batchNo, c.batchNo);
        EXPECT_DOUBLE_EQ(line.unitNet(), c.charged.value_or(45));
    }
}

TEST_F(BillingBlocTest, LineEventsFindTheirLineByLineOrProductId) {
    const Product tea = shop.stored(QStringLiteral("tea"), 9);
    shop.add(tea);
    // A discount above 100 is capped, so 140 is stored as 100 and the line cannot fall below zero.
    shop.bloc().add(SetLineDiscountEvent{tea.id, 140});
    shop.bloc().add(SetLineSerialEvent{tea.id, QStringLiteral("  SN-1 ")});
    shop.bloc().add(SetLinePriceEvent{tea.id, -1});
    shop.bloc().add(SetLinePriceEvent{tea.id, 8});
    shop.bloc().add(UpdateCartItemNoteEvent{shop.state().cartItems[0].lineId, QStringLiteral(" hot ")});
    const CartItem& line = shop.state().cartItems.at(0);
    EXPECT_EQ(line.discountPercent, 100);
    EXPECT_EQ(line.serialNumber, "SN-1");
    EXPECT_EQ(line.priceOverride, 8);
    // The note keeps its spaces, unlike the serial number, which is trimmed.
    EXPECT_EQ(line.note, " hot ");
    // The event carries an MRP but no price, so the 8 set earlier must go; kept, it would charge
    // the old override for goods of another lot.
    shop.bloc().add(SetLineLotEvent{.id = tea.id, .lotId = QStringLiteral("L9"), .mrp = 11});
    EXPECT_EQ(shop.state().cartItems[0].priceOverride, std::nullopt) << "a lot without a price drops the override";
    EXPECT_EQ(shop.state().cartItems[0].lotId, "L9");
}

TEST_F(BillingBlocTest, AnUnknownCodeSaysSo) {
    // Something is in stock, so the miss comes from the code and not from an empty catalogue.
    shop.stored(QStringLiteral("tea"), 9);
    shop.bloc().add(ScanBarcodeEvent{QStringLiteral("0000")});
    EXPECT_EQ(shop.state().error, "Product not found: 0000");
}

TEST_F(BillingBlocTest, EditingCountsTheBillsOwnQuantitiesAsAvailableUnlessItWasVoided) {
    blockOversell();
    shop.stored(QStringLiteral("tea"), 0);
    Bill bill = shop.orders().sale(QStringLiteral("b1"), QStringLiteral("INV-1"),
                                   {{.productId = "tea", .name = "Tea", .price = 10, .quantity = 3}});
    shop.bloc().add(LoadBillForEditEvent{bill});
    ASSERT_EQ(shop.state().cartItems.size(), 1);
    // The shelf is at 0, but the 3 on the bill being edited count as available, so a quantity of 3
    // raises no error.
    shop.bloc().add(UpdateQuantityEvent{QStringLiteral("tea"), 3});
    EXPECT_EQ(shop.state().error, std::nullopt);
    EXPECT_EQ(shop.state().editingBill, bill);

    // A voided bill's stock is already back on the shelf; counting it again would oversell.
    bill.isVoided = true;
    shop.bloc().add(LoadBillForEditEvent{bill});
    // With the bill voided, its 3 are no longer counted on top, so the shelf's 0 is all there is
    // and one more tea is refused.
    shop.add(shop.state().cartItems[0].product);
    EXPECT_EQ(shop.state().error, "Tea is out of stock");

    shop.bloc().add(ClearCartEvent{});
    // Clearing also drops the bill under edit and the last error; a bill left behind would turn
    // the next sale into an edit of it.
    EXPECT_EQ(shop.state(), BillingState{});
}

TEST_F(BillingBlocTest, ABillWithReturnedLinesIsNotLoadedForEditing) {
    // One returned piece out of 3 is enough to refuse the whole bill.
    Bill bill = shop.orders().sale(QStringLiteral("b1"), QStringLiteral("INV-1"),
                                   {{.productId = "tea", .name = "Tea", .price = 10, .quantity = 3, .returnedQty = 1}});
    shop.bloc().add(LoadBillForEditEvent{bill});
    EXPECT_TRUE(shop.state().cartItems.isEmpty());
    EXPECT_EQ(shop.state().editingBill, std::nullopt);
    EXPECT_EQ(shop.state().error, "Items of this bill were returned, so it cannot be edited. Make a new bill instead.");
}

TEST_F(BillingBlocTest, ALoadedBillOfADeletedProductKeepsItsNamePriceAndTax) {
    // The product was never stored here, so the name, price and rate can come only from the bill's
    // own line.
    const Bill bill = shop.orders().sale(
        QStringLiteral("b1"), QStringLiteral("INV-1"),
        {{.productId = "gone", .name = "Old tea", .price = 42, .quantity = 2, .hsnCode = "0902", .gstRate = 5}});
    shop.bloc().add(LoadBillForEditEvent{bill});
    const CartItem& line = shop.state().cartItems.at(0);
    EXPECT_EQ(line.product.name, "Old tea");
    EXPECT_EQ(line.product.price, 42);
    EXPECT_EQ(line.product.gstRate, 5);
    // The 42 becomes the price of the rebuilt product itself, so no override is needed to charge
    // it.
    EXPECT_EQ(line.priceOverride, std::nullopt);
    EXPECT_EQ(line.quantity, 2);
}

// An edit taxes each line at the rate it was charged: the saved rate of the bill is an average
// over its lines, and taken as the rate for lines without one it taxed the exempt ones.
TEST_F(BillingBlocTest, ABillLoadedForEditingIsTaxedAsItWasSaved) {
    struct Case {
        const char* name;
        QList<BillLineItem> lines;
        // For the first case, 12 percent of 500 is 60, and 60 over the 750 of both lines is 8
        // percent. Used as the flat rate, that 8 would add 20 of tax to the exempt rice.
        double billPercent;  // as saved: the average over the lines
        double billGst;
        double flatRate;            // the edit's rate for lines without one
        QList<double> lineRates;    // the edit's rate of each line
    };
    const BillLineItem ghee{.productId = "ghee", .name = "Ghee", .price = 500, .quantity = 1, .gstRate = 12};
    const BillLineItem rice{.productId = "rice", .name = "Rice", .price = 250, .quantity = 1, .gstRate = 0};
    const Case cases[] = {
        {"an exempt line beside a taxed one", {ghee, rice}, 8, 60, 0, {12, 0}},
        // Saved before lines carried the rate they were charged: every line at 0, yet taxed.
        {"a bill taxed at one rate for all, its lines carrying none", {rice}, 5, 12.5, 5, {0}},
        {"a bill without tax", {rice}, 0, 0, 0, {0}},
    };
    // Since sold, the rice has a rate in the catalogue; the bill charged none.
    Product stored = shop.stored(QStringLiteral("rice"), 9, 250);
    // The catalogue's 5 must not reach the loaded line: the bill without tax would otherwise gain
    // 12.5 on its 250.
    stored.gstRate = 5;
    shop.stock().store(stored);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bill bill = shop.orders().sale(QStringLiteral("b1"), QStringLiteral("INV-1"), c.lines);
        bill.gstPercent = c.billPercent;
        bill.gstAmount = c.billGst;
        // Loading replaces the cart without a clear in between: the second case expects a single
        // rate although the first left two lines.
        shop.bloc().add(LoadBillForEditEvent{bill});
        EXPECT_EQ(shop.state().gstPercent, c.flatRate);
        QList<double> rates;
        for (const CartItem& line : shop.state().cartItems) rates << line.product.gstRate;
        EXPECT_EQ(rates, c.lineRates);
    }
}

TEST_F(BillingBlocTest, CopiesOfTheStateFollowTheirFlags) {
    const BillingState start = BillingState{}.copyWith({.error = QStringLiteral("x")});
    // A field left out of the copy keeps its old value, here the error "x". An absent error
    // therefore cannot mean none, which is why clearError exists, and it wins even over a new
    // error given beside it.
    EXPECT_EQ(start.copyWith({}), start);
    EXPECT_EQ(start.copyWith({.error = QStringLiteral("y"), .clearError = true}).error, std::nullopt);
}

}  // namespace
}  // namespace morvane
