// Saving the sale: one bill per cart however the saves arrive, stock deducted once, the number
// committed or given back, and the journal cleared only once everything is on disk.
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <gtest/gtest.h>

#include "features/billing/data/checkout_journal.h"
#include "features/order/domain/bill_notes.h"
#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

// Runs whole sales through a billing bloc over a test shop, then reads back what a cashier or the
// next start would find: the stored bills, the product stock, the bill number and the journal's
// key in the settings box. The fixture starts with ten tea at 50 and ten salt at 20, and the
// totals and stock counts in its tests follow from those figures. Table-driven tests that must
// begin unsold build a fresh shop for each case. Where the timing matters, a test holds the bill
// numbers, so that a save stays suspended while other events arrive, and then releases them and
// waits until the bloc is idle.
class BillingSaveTest : public ::testing::Test {
protected:
    BillingSaveTest() {
        tea = shop.stored(QStringLiteral("tea"), 10, 50);
        salt = shop.stored(QStringLiteral("salt"), 10, 20);
    }

    // Asks the shop's stock at each call, because the fixture's own product copies keep the
    // quantity they were stored with.
    double stockOf(const char* id) { return shop.stock().product(QString::fromLatin1(id)).stock; }
    // The key's presence is the sign of a sale not yet finished: the save puts it there before the
    // bill and removes it as its last write.
    bool journalLeft() { return shop.stock().boxes().settings.containsKey(CheckoutJournal::kSaleKey); }
    // The failure lasts until the hook is replaced, so it meets both the sale's stock change and
    // the journal's replay that tries to repair it. A test that wants the repair to succeed has to
    // reset the hook first.
    void failRecipePosting() {
        shop.stock().recipes.onAlign = [](const PostStockMovements&) -> std::expected<void, Failure> {
            return std::unexpected(CacheFailure(QStringLiteral("Recipe posting failed")));
        };
    }
    // Takes the next number and gives it straight back, so looking does not use one up. It must
    // not be called while the numbers are held: the result is read as soon as the call returns,
    // and a coroutine still waiting would later write to a local that is gone. A failure reads as
    // an empty string.
    QString nextNumber() {
        QString number;
        // The repository and the result come in as parameters, not captures: the lambda object
        // dies at the end of this statement, and a suspended coroutine would be left with captures
        // that no longer exist.
        [](OrderRepository& orders, QString& out) -> QCoro::Task<> {
            out = (co_await orders.nextBillNo()).value_or(QString());
            co_await orders.releaseBillNo(out);
        }(shop.orders().repository(), number);
        return number;
    }

    test::SaleTestShop shop;
    // Copies taken at set-up. A test that changes a field, such as the barcode or the GST rate,
    // has to store the product again before the shop knows of it.
    Product tea;
    Product salt;
};

TEST_F(BillingSaveTest, ACheckoutSavesOneBillDeductsItsStockAndIsOnDiskBeforeItShows) {
    shop.add(tea, 2);
    shop.add(salt, 1);
    shop.bloc().add(SetCustomerEvent{QStringLiteral("Asha"), QStringLiteral("9876543210")});
    // Both flags start at the opposite of what is expected, so a save that never flushed fails the
    // checks below instead of passing unnoticed.
    bool journalAtFlush = false;
    bool shownAtFlush = true;
    shop.onFlush = [&] {
        journalAtFlush = journalLeft();
        shownAtFlush = shop.state().billCompleted;
    };
    shop.complete({.notes = QStringLiteral(" ring bell "), .paymentReference = QStringLiteral(" UPI-77 ")});

    ASSERT_TRUE(shop.state().billCompleted);
    const Bill bill = *shop.state().lastCompletedBill;
    EXPECT_EQ(shop.bills(), QList<Bill>{bill});
    // Two tea at 50 and one salt at 20: 100 + 20 = 120.
    EXPECT_EQ(bill.total, 120);
    EXPECT_EQ(bill.cashAmount, 120) << "no tender entered means paid in cash";
    EXPECT_TRUE(bill.isPaid);
    EXPECT_EQ(bill.customerName, "Asha");
    // The note and the payment reference are each trimmed, then joined as two lines, the reference
    // behind its own label.
    EXPECT_EQ(bill.notes, "ring bell\nRef: UPI-77");
    EXPECT_EQ(stockOf("tea"), 8);
    EXPECT_EQ(stockOf("salt"), 9);
    EXPECT_FALSE(journalLeft());
    EXPECT_FALSE(CheckoutJournal::isWriting());
    EXPECT_TRUE(journalAtFlush) << "the journal goes only after the flush";
    EXPECT_FALSE(shownAtFlush);
    EXPECT_NE(nextNumber(), bill.billNo) << "the number is committed";
    EXPECT_EQ(shop.state().cartItems.size(), 2) << "the cart stays until a screen clears it";

    // The cart still has its two lines here, so it is the completed state that turns this save
    // away and not an empty cart.
    shop.complete();
    EXPECT_EQ(shop.bills().size(), 1) << "a completed sale is not saved again";
}

// The cases stop the save at different depths: tenders and credit before a number is asked for,
// the journal's replay and the first stock check after one is taken, and the last stock check
// inside the write itself. The outcome for the shop has to be the same in each, apart from a
// journal that was there before.
TEST(BillingSaveRefusalTest, EveryRefusalKeepsTheCartTakesNoStockAndGivesTheNumberBack) {
    using Shop = test::SaleTestShop;
    struct Case {
        const char* name;
        std::function<void(Shop&)> arrange;
        // Left empty, the event carries no tender, which counts as cash for the full total, so
        // such a case can only be refused for what it arranged.
        CompleteBillEvent event;
        QString error;  // the start of the text shown
        bool journalKept;
        SaleErrorKind kind = SaleErrorKind::refusal;  // how the screens show it
    };
    const Case cases[] = {
        {"tenders short of the total", [](Shop&) {}, {.cash = 50}, QStringLiteral("Settlement must equal total"), false},
        {"credit limit", [](Shop& shop) { shop.creditRefusal = QStringLiteral("Credit limit 100"); }, {.due = 100},
         QStringLiteral("Credit limit 100"), false},
        {"not enough stock",
         [](Shop& shop) {
             shop.orders().allowOversell = false;
             // Storing tea again under the same id leaves 1 in stock for the 2 already in the
             // cart. Overselling has to be off, or the sale would go through.
             shop.stored(QStringLiteral("tea"), 1, 50);
         },
         {}, QStringLiteral("Only 1"), false, SaleErrorKind::lowStock},
        {"not enough stock, refused before a token is drawn for it",
         [](Shop& shop) {
             shop.orders().allowOversell = false;
             shop.stored(QStringLiteral("tea"), 1, 50);
             // A token to draw makes the guard check the products' stock itself instead of leaving
             // that to the preparation, so the refusal comes before the drawing hook can run.
             shop.tables.nextToken = QStringLiteral("7");
             shop.tables.whileDrawing = [] { ADD_FAILURE() << "a token was drawn for a sale its stock refuses"; };
         },
         {}, QStringLiteral("Only 1"), false, SaleErrorKind::lowStock},
        {"stock taken by another write while the token is drawn",
         [](Shop& shop) {
             shop.orders().allowOversell = false;
             shop.tables.nextToken = QStringLiteral("7");
             // The guard has already passed the sale on 10 in stock; the drop to 1 happens between
             // the two checks, so only the preparation can refuse it. That is before the journal
             // begins, hence none is kept.
             shop.tables.whileDrawing = [&shop] { shop.stored(QStringLiteral("tea"), 1, 50); };
         },
         {}, QStringLiteral("Only 1"), false, SaleErrorKind::lowStock},
        {"an interrupted sale that cannot be repaired",
         [](Shop& shop) {
             // A journal with no bill behind it, as a stopped sale leaves one. The guard replays
             // it before anything else, and with the recipe posting failing the replay cannot end,
             // so the journal must outlast the refusal.
             shop.orders().repository().checkoutJournal().begin(QStringLiteral("old"), QStringLiteral("OLD-1"), false,
                                                                 {{.productId = "salt", .quantity = 1}});
             shop.stock().recipes.onAlign = [](const PostStockMovements&) -> std::expected<void, Failure> {
                 return std::unexpected(CacheFailure(QStringLiteral("Recipe posting failed")));
             };
         },
         {}, QStringLiteral("Could not finish an interrupted sale. Try again."), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop;
        shop.add(shop.stored(QStringLiteral("tea"), 10, 50), 2);
        // Runs once the two tea are in the cart, so a case can take away stock that the cart
        // already counts on.
        c.arrange(shop);
        const BillingState before = shop.state();
        shop.complete(c.event);

        ASSERT_TRUE(shop.state().error.has_value());
        EXPECT_TRUE(shop.state().error->startsWith(c.error)) << shop.state().error->toStdString();
        EXPECT_EQ(shop.state().errorKind, c.kind);
        EXPECT_FALSE(shop.state().billCompleted);
        EXPECT_EQ(shop.state().cartItems, before.cartItems);
        EXPECT_TRUE(shop.bills().isEmpty());
        // Storing a product writes no movement, so one found here could only come from the refused
        // sale.
        EXPECT_TRUE(shop.stock().movements().isEmpty());
        EXPECT_EQ(shop.stock().boxes().settings.containsKey(CheckoutJournal::kSaleKey), c.journalKept);

        // The number given back (or never taken) is the one the next sale gets.
        shop.stock().recipes.onAlign = {};
        // The hooks go before the second try: overselling is allowed by then, so the token would
        // be drawn and the hook that reports a failure would fire.
        shop.tables.whileDrawing = {};
        shop.creditRefusal.reset();
        shop.orders().allowOversell = true;
        shop.bloc().add(ClearBillingFeedbackEvent{});
        shop.complete();
        ASSERT_TRUE(shop.state().billCompleted);
        // The shop's first number. A refusal that kept its number would push this sale to a later
        // one.
        EXPECT_TRUE(shop.state().lastCompletedBill->billNo.endsWith(QLatin1String("-0001")));
    }
}

// A lot's batch number and its expiry each reach the bill line, the expiry also from a lot with no
// batch number; a sale from the product's open stock alone is not written again.
TEST_F(BillingSaveTest, ABillIsSavedAgainWithTheBatchItsStockCameFromAndOnlyThen) {
    const QDateTime expiry = shop.stock().inDays(30);
    const Product dal = shop.stored(QStringLiteral("dal"), 10, 80);
    shop.stock().store(test::StockTestShop::lotOf(QStringLiteral("l-tea"), tea.id, 10, QStringLiteral("B7"), expiry));
    shop.stock().store(test::StockTestShop::lotOf(QStringLiteral("l-dal"), dal.id, 10, QString(), expiry));
    struct Case {
        const char* name;
        Product product;
        QString batchNo;
        std::int64_t expiryMs;
    };
    const Case cases[] = {
        {"tea, from batch B7", tea, QStringLiteral("B7"), expiry.toMSecsSinceEpoch()},
        {"dal, from a lot with an expiry and no batch number", dal, QString(), expiry.toMSecsSinceEpoch()},
        {"salt, from its open stock", salt, QString(), 0},
    };
    // Writing a bill again under its id leaves the older entry in the box as a deleted one, while
    // a first write leaves none. The growth of this count over one sale is therefore the number of
    // times its bill was saved again.
    const auto billRewrites = [this] { return shop.orders().bills().bills().impl()->deletedEntries(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cart outlives its sale, so it is emptied before each case; a line left from the case
        // before would make two on the bill.
        shop.bloc().add(ClearCartEvent{});
        shop.add(c.product, 1);
        const std::size_t rewrites = billRewrites();
        shop.complete();

        ASSERT_TRUE(shop.state().billCompleted);
        const Bill bill = *shop.state().lastCompletedBill;
        ASSERT_EQ(bill.items.size(), 1);
        EXPECT_EQ(bill.items[0].batchNo, c.batchNo);
        EXPECT_EQ(bill.items[0].expiryMs, c.expiryMs);
        EXPECT_EQ(shop.orders().repository().getBillById(bill.id).value(), bill);
        // The expiry decides, not the batch number: dal has no batch number, yet its lot's expiry
        // still has to be written to the line. Tea and dal give 1, salt gives 0.
        EXPECT_EQ(billRewrites() - rewrites, c.expiryMs > 0 ? 1u : 0u);
    }
}

// The bill is written first, then the stock change fails and so does the replay meant to repair
// it. The save still commits the number and flushes, and the state carries the saved bill and the
// error side by side.
TEST_F(BillingSaveTest, AStockCommitThatCannotBeRepairedStillEndsWithTheSavedBill) {
    shop.add(tea, 2);
    failRecipePosting();
    shop.complete();

    // Leaving the cart open would let a retry make a second bill of the same sale.
    EXPECT_TRUE(shop.state().billCompleted);
    ASSERT_TRUE(shop.state().lastCompletedBill);
    EXPECT_EQ(shop.state().error, "Recipe posting failed");
    EXPECT_EQ(shop.bills().size(), 1);
    EXPECT_TRUE(journalLeft()) << "kept for the repair at the next start";
    EXPECT_FALSE(CheckoutJournal::isWriting());
    EXPECT_NE(nextNumber(), shop.state().lastCompletedBill->billNo);
    shop.complete();
    EXPECT_EQ(shop.bills().size(), 1);
}

TEST_F(BillingSaveTest, CheckoutAndQuickPrintArrivingTogetherMakeOneBill) {
    shop.add(tea, 2);
    // With the numbers held, the first save suspends while it owns the sale, so the two events
    // after it arrive in the middle of a save and not after it.
    shop.holdBillNumbers();
    shop.bloc().add(CompleteBillEvent{});
    shop.bloc().add(QuickPrintEvent{});
    shop.bloc().add(CompleteBillEvent{});
    EXPECT_TRUE(shop.bloc().isSaving());
    shop.releaseBillNumbers();
    shop.waitUntilIdle();

    EXPECT_EQ(shop.bills().size(), 1);
    EXPECT_EQ(stockOf("tea"), 8);
    // The quick print is dropped, not queued behind the checkout: it makes no bill and prints
    // nothing later.
    EXPECT_TRUE(shop.printer.receipts.isEmpty());
}

// A save bills the lines as they stood when it began: one scanned or changed while it waits (for a
// back-office number, or the walks at the first start after an update) was shown in the cart,
// left off the bill, and then cleared with the cart, or at once by a quick print's new sale.
TEST_F(BillingSaveTest, TheCartsLinesWaitWhileASaveHoldsTheSaleSoTheBillIsWhatTheCartShows) {
    enum class Save { checkout, quickPrint };
    struct Case {
        const char* name;
        Save save;
        std::function<void(test::SaleTestShop&, const CartItem& line)> change;
    };
    // A local copy, so that the case captures the product and not the fixture. The fresh shop
    // stores its own salt under the same id.
    const Product saltToAdd = salt;
    const Case cases[] = {
        {"an item added at the checkout's save", Save::checkout,
         [saltToAdd](test::SaleTestShop& s, const CartItem&) { s.add(saltToAdd, 1); }},
        {"a code scanned during a quick print", Save::quickPrint,
         [](test::SaleTestShop& s, const CartItem&) { s.bloc().add(ScanBarcodeEvent{QStringLiteral("8901234567890")}); }},
        {"a quantity raised", Save::checkout,
         [](test::SaleTestShop& s, const CartItem& line) { s.bloc().add(UpdateQuantityEvent{line.lineId, 3}); }},
        {"a line taken off", Save::quickPrint,
         [](test::SaleTestShop& s, const CartItem& line) { s.bloc().add(RemoveProductFromCartEvent{line.lineId}); }},
        {"a line's price", Save::checkout,
         [](test::SaleTestShop& s, const CartItem& line) { s.bloc().add(SetLinePriceEvent{line.lineId, 1.0}); }},
    };
    const QString refusal = QStringLiteral("The bill is being saved. Add or change items once it is saved.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SaleTestShop fresh;
        // The code has to belong to a stored product, or the scan could be refused for an unknown
        // item and prove nothing about the save.
        Product scanned = fresh.stored(QStringLiteral("salt"), 10, 20);
        scanned.barcode = QStringLiteral("8901234567890");
        fresh.stock().store(scanned);
        fresh.add(fresh.stored(QStringLiteral("tea"), 10, 50), 2);
        const QList<CartItem> billed = fresh.state().cartItems;
        fresh.holdBillNumbers();
        if (c.save == Save::checkout)
            fresh.bloc().add(CompleteBillEvent{});
        else
            fresh.bloc().add(QuickPrintEvent{});
        // Were the save not waiting here, the change would reach an idle cart and the case would
        // test nothing.
        ASSERT_TRUE(fresh.bloc().isSaving());

        c.change(fresh, billed.front());
        EXPECT_EQ(fresh.state().cartItems, billed) << "the cart changed under the save";
        EXPECT_EQ(fresh.state().error, refusal);
        fresh.releaseBillNumbers();
        fresh.waitUntilIdle();

        ASSERT_TRUE(fresh.state().lastCompletedBill);
        ASSERT_EQ(fresh.state().lastCompletedBill->items.size(), 1);
        EXPECT_EQ(fresh.state().lastCompletedBill->items.front().quantity, 2);
        // Two tea at 50. A change let through would show here: 150 with the quantity at 3, 2 with
        // the price at 1, 120 with a salt added.
        EXPECT_EQ(fresh.state().lastCompletedBill->total, 100);
        EXPECT_EQ(fresh.stock().product(QStringLiteral("salt")).stock, 10);
        // A quick print begins a new sale when it ends, so its cart is empty by now and cannot be
        // compared.
        if (c.save == Save::checkout) {
            EXPECT_EQ(fresh.state().cartItems, billed) << "what the cart shows is the bill";
        }
    }
}

TEST_F(BillingSaveTest, OnceTheSaveHasEndedTheNextSalesItemsAreTaken) {
    salt.barcode = QStringLiteral("8901234567890");
    shop.stock().store(salt);
    shop.add(tea, 2);
    shop.holdBillNumbers();
    shop.bloc().add(QuickPrintEvent{});
    shop.bloc().add(ScanBarcodeEvent{salt.barcode});  // refused: the quick print's new sale is not begun yet
    shop.releaseBillNumbers();
    shop.waitUntilIdle();
    // The scan refused during the save is not kept and replayed into the new sale; the cashier
    // scans the item again.
    EXPECT_TRUE(shop.state().cartItems.isEmpty());
    shop.bloc().add(ScanBarcodeEvent{salt.barcode});
    ASSERT_EQ(shop.state().cartItems.size(), 1);
    EXPECT_EQ(shop.state().cartItems.front().product.id, QStringLiteral("salt"));
}

// The guard still replays a leftover journal and the write still begins and clears its own; only
// the stock check, the preparation and the stock change are passed over.
TEST_F(BillingSaveTest, WithoutStockTrackingTheJournalStillRunsButNoStockMoves) {
    shop.stock().tracksStock = false;
    shop.add(tea, 2);
    shop.complete();
    EXPECT_TRUE(shop.state().billCompleted);
    EXPECT_TRUE(shop.stock().movements().isEmpty());
    EXPECT_FALSE(journalLeft());
}

TEST_F(BillingSaveTest, AnEditReplacesTheBillAndMovesItsStockFromTheOldLinesToTheNew) {
    shop.tables.session = SaleTableDetails{.tableId = "t1", .tableLabel = "T1", .guestCount = 3, .sessionId = "s1", .tokenNo = "7"};
    shop.add(tea, 5);
    shop.complete();
    const Bill first = *shop.state().lastCompletedBill;
    ASSERT_EQ(stockOf("tea"), 5);
    // Handed over once, by the first save. An edit leaves the table alone, since its session was
    // settled with the original bill.
    EXPECT_EQ(shop.tables.handedOver, QList<QString>{first.id});
    shop.bloc().add(ClearCartEvent{});

    // Moves the time on so that the edit's moment differs from the sale's; otherwise a creation
    // time wrongly stamped anew would still compare equal.
    shop.stock().clock.advance(60'000);
    shop.bloc().add(LoadBillForEditEvent{first});
    shop.bloc().add(UpdateQuantityEvent{QStringLiteral("tea"), 3});
    shop.complete();

    const Bill edited = *shop.state().lastCompletedBill;
    EXPECT_EQ(shop.bills(), QList<Bill>{edited});
    EXPECT_EQ(edited.id, first.id);
    EXPECT_EQ(edited.billNo, first.billNo);
    EXPECT_EQ(edited.createdAt, first.createdAt);
    EXPECT_EQ(edited.tableLabel, "T1");
    EXPECT_EQ(edited.guestCount, 3);
    EXPECT_EQ(edited.tokenNo, "7");
    // The old 5 go back and the new 3 come out: 5 + 5 - 3 = 7.
    EXPECT_EQ(stockOf("tea"), 7);
    // Reprinted under the same number, it says it was changed and when.
    EXPECT_FALSE(isRevised(first.notes));
    EXPECT_EQ(edited.notes, revisionLine(QDateTime::fromMSecsSinceEpoch(shop.stock().clock.nowMs())));
    EXPECT_TRUE(isRevised(edited.notes));
}

// A sale under GST with a flat rate for the items that have none: each saved line says the rate it
// was charged, and the bill edited and saved unchanged keeps its tax to the paisa.
TEST_F(BillingSaveTest, EachLineIsSavedAtTheRateItWasChargedAndAnEditKeepsIt) {
    // The bill's totals are worked out from the pricing switches and its lines from the tax
    // switches, so GST is turned on in both.
    shop.switches.pricing.gstOnBills = true;
    shop.switches.tax.gstOnBills = true;
    tea.gstRate = 12;
    shop.stock().store(tea);
    shop.add(tea, 1);
    shop.add(salt, 1);
    shop.bloc().add(SetGstPercentEvent{5});
    shop.complete();
    const Bill sold = *shop.state().lastCompletedBill;
    ASSERT_EQ(sold.items.size(), 2);
    EXPECT_EQ(sold.items[0].gstRate, 12);
    EXPECT_EQ(sold.items[1].gstRate, 5) << "the salt, which has no rate, was charged the flat 5 %";
    // Tea gives 50 at 12 % = 6 and salt gives 20 at 5 % = 1, so the tax is 7.
    EXPECT_NEAR(sold.gstAmount, 50 * 0.12 + 20 * 0.05, 0.005);
    shop.bloc().add(ClearCartEvent{});

    // No flat rate is set again for the edit, so the same tax of 7 has to come from what the bill
    // itself holds.
    shop.bloc().add(LoadBillForEditEvent{sold});
    shop.complete();
    const Bill edited = *shop.state().lastCompletedBill;
    EXPECT_NEAR(edited.gstAmount, sold.gstAmount, 0.005);
    EXPECT_EQ(edited.items, sold.items);
}

TEST_F(BillingSaveTest, AnEditOfAVoidedBillDeductsTheNewLinesOnly) {
    shop.add(tea, 5);
    shop.complete();
    const Bill first = *shop.state().lastCompletedBill;
    ASSERT_TRUE(shop.orders().repository().voidBill(first.id));
    ASSERT_EQ(stockOf("tea"), 10);
    shop.bloc().add(ClearCartEvent{});

    // Read again from the store because the earlier copy predates the void. Loaded from that copy,
    // the edit would give the 5 back a second time and end at 10 + 5 - 2 = 13 instead of 8.
    shop.bloc().add(LoadBillForEditEvent{shop.orders().bill(first.id)});
    shop.bloc().add(UpdateQuantityEvent{QStringLiteral("tea"), 2});
    shop.complete();
    EXPECT_FALSE(shop.state().lastCompletedBill->isVoided);
    EXPECT_EQ(stockOf("tea"), 8);
}

TEST_F(BillingSaveTest, ReturnsMadeWhileABillIsOpenForEditingStopItsSave) {
    shop.add(tea, 5);
    shop.complete();
    const Bill first = *shop.state().lastCompletedBill;
    shop.bloc().add(ClearCartEvent{});
    shop.bloc().add(LoadBillForEditEvent{first});
    // Made after the bill was loaded, so the copy being edited knows nothing of it. The save finds
    // it by reading the stored bill again before it takes any stock.
    ASSERT_TRUE(shop.orders().repository().returnItems(first.id, {{QStringLiteral("tea"), 1}}, QStringLiteral("cash")));

    shop.complete();
    EXPECT_FALSE(shop.state().billCompleted);
    EXPECT_EQ(shop.state().error, "Items of this bill were returned, so it cannot be edited. Make a new bill instead.");
    EXPECT_EQ(shop.orders().bill(first.id).items[0].returnedQty, 1);
}

// The checkout screen sends a waiter away from a table it may not bill only when it opens; the
// engine refuses every save and quick print itself, before a number is asked for.
TEST_F(BillingSaveTest, ALoginThatMayNotBillIsRefusedBeforeANumberIsTakenOrAnythingWritten) {
    shop.tables.session = SaleTableDetails{.tableId = "t1", .tableLabel = "T1", .sessionId = "s1"};
    shop.add(tea, 2);
    shop.holdBillNumbers();  // a save that asked for a number would wait here
    shop.billingRefusal = QStringLiteral("Billing is turned off for waiters");
    for (const BillingEvent& save : {BillingEvent(CompleteBillEvent{}), BillingEvent(QuickPrintEvent{})}) {
        shop.bloc().add(save);
        // Already false without the numbers being released, which shows that the refusal came
        // before the save reached its wait.
        EXPECT_FALSE(shop.bloc().isSaving());
        EXPECT_EQ(shop.state().error, "Billing is turned off for waiters");
        EXPECT_FALSE(shop.state().isQuickPrinting);
        EXPECT_FALSE(shop.state().isPrinting);
        EXPECT_FALSE(shop.state().billCompleted);
        EXPECT_EQ(shop.state().cartItems.size(), 1);
    }
    // The error of the first pass is still in the state during the second, so this list is what
    // proves that the quick print asked too. Each entry says whether a table was open.
    EXPECT_EQ(shop.billingAskedForTable, (QList<bool>{true, true}));
    EXPECT_TRUE(shop.bills().isEmpty());
    EXPECT_FALSE(journalLeft());
    EXPECT_EQ(stockOf("tea"), 10);
    EXPECT_TRUE(shop.printer.receipts.isEmpty());
    EXPECT_TRUE(shop.tables.handedOver.isEmpty());
    EXPECT_EQ(shop.flushes, 0);

    shop.releaseBillNumbers();
    shop.billingRefusal.reset();
    // With no session open the question is asked for a sale without a table, which is the false
    // checked at the end.
    shop.tables.session.reset();
    shop.complete();
    ASSERT_TRUE(shop.state().billCompleted) << "the refusal is asked afresh at each save";
    EXPECT_EQ(shop.billingAskedForTable.back(), false);
}

}  // namespace
}  // namespace morvane
