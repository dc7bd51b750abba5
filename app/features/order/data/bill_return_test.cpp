// Returns as credit notes under the return journal: the figures of the credit note and the sale
// bill, the stock that comes back, and a return stopped at any write that ends, after recovery,
// in one consistent credit note or in nothing at all.
#include "features/order/data/order_repository_impl.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/order_test_shop.h"

namespace morvane {
namespace {

using Disk = stowbox::FaultInjectingFileSystem;

const QString kSale = QStringLiteral("b1");

BillLineItem lineOf(const char* productId, double price, double qty) {
    return {.productId = productId, .name = productId, .price = price, .quantity = qty};
}

// Tea (20 in stock, half a unit of leaf each) and salt (10) sold on one bill with a custom item.
void seed(test::OrderTestShop& shop) {
    Product tea = test::StockTestShop::productOf("tea", 20);
    tea.recipeJson = Product::encodeRecipe({{QStringLiteral("leaf"), 0.5}});
    shop.stock().store(tea);
    shop.stock().store(test::StockTestShop::productOf("leaf", 10));
    shop.stock().store(test::StockTestShop::productOf("salt", 10));
    Bill sale = shop.sale(kSale, QStringLiteral("INV-1"),
                          {lineOf("tea", 10, 5), lineOf("salt", 20, 3), lineOf("custom-x", 15, 1)});
    sale.items[1].batchNo = QStringLiteral("S7");
    sale.items[1].expiryMs = 1'800'000'000'000;
    sale.items[1].mrp = 25;
    shop.store(sale);
}

std::vector<Bill> creditNotesOf(test::OrderTestShop& shop) {
    std::vector<Bill> notes;
    const QList<Bill> bills = shop.allBills();
    for (const Bill& bill : bills)
        if (bill.id.startsWith(QLatin1String("cn-"))) notes.push_back(bill);
    return notes;
}

class BillReturnTest : public ::testing::Test {
protected:
    BillReturnTest() { seed(shop); }

    std::expected<Bill, Failure> giveBack(const ReturnRequest& requested, const char* mode = "cash",
                                          const ReturnOptions& options = {}) {
        return shop.repository().returnItems(kSale, requested, QString::fromLatin1(mode), options);
    }
    double stockOf(const char* id) { return shop.stock().product(QString::fromLatin1(id)).stock; }
    void setDue(double due) {
        Bill sale = shop.bill(kSale);
        sale.dueAmount = due;
        sale.cashAmount = sale.total - due;
        sale.isPaid = due <= 0;
        shop.store(sale);
    }

    test::OrderTestShop shop;
};

TEST_F(BillReturnTest, ACreditNoteCarriesTheReturnedLinesAsNegativeMoneyAndTheSaleMarksThem) {
    const std::expected<Bill, Failure> sale = giveBack({{"line:0", 2}, {"line:2", 1}});
    ASSERT_TRUE(sale) << sale.error().message.toStdString();
    EXPECT_EQ(sale->items[0].returnedQty, 2);
    EXPECT_EQ(sale->items[2].returnedQty, 1);
    EXPECT_EQ(sale->notes, "Credit note CN-INV-1-01");
    EXPECT_EQ(*sale, shop.bill(kSale));

    const std::vector<Bill> notes = creditNotesOf(shop);
    ASSERT_EQ(notes.size(), 1u);
    const Bill& note = notes[0];
    EXPECT_EQ(note.billNo, "CN-INV-1-01");
    EXPECT_EQ(note.notes, "CREDIT_NOTE for INV-1");
    EXPECT_EQ(note.items.size(), 2);
    EXPECT_EQ(note.items[0].quantity, 2);
    EXPECT_EQ(note.items[0].returnedQty, 0);
    EXPECT_EQ(note.subtotal, -35);
    EXPECT_EQ(note.total, -35);
    EXPECT_EQ(note.cashAmount, -35);
    EXPECT_EQ(note.paymentMethod, PaymentMethod::cash);
    EXPECT_TRUE(note.isPaid);
    EXPECT_GT(shop.stock().syncMeta().updatedAt(QStringLiteral("bill"), note.id), 0);
    EXPECT_GT(shop.stock().syncMeta().updatedAt(QStringLiteral("bill"), kSale), 0);
    EXPECT_EQ(shop.stock().activityLog().load().value(0).action, "refunded");
    EXPECT_FALSE(shop.stock().boxes().settings.containsKey(ReturnJournal::kKey));
}

TEST_F(BillReturnTest, ReturnedStockComesBackWithItsBatchAndItsOwnIngredientsButCustomItemsMoveNone) {
    ASSERT_TRUE(giveBack({{"line:0", 2}, {"line:1", 1}, {"line:2", 1}}));
    EXPECT_EQ(stockOf("tea"), 22);
    EXPECT_EQ(stockOf("leaf"), 11);
    EXPECT_EQ(stockOf("salt"), 11);
    const QString creditId = creditNotesOf(shop).at(0).id;
    QList<StockMovement> movements = shop.stock().movements();
    ASSERT_EQ(movements.size(), 3);
    std::sort(movements.begin(), movements.end(),
              [](const StockMovement& a, const StockMovement& b) { return a.productId < b.productId; });
    for (const StockMovement& movement : movements) {
        EXPECT_EQ(movement.type, StockMovementType::saleReturn);
        EXPECT_EQ(movement.referenceNo, "INV-1");
    }
    EXPECT_TRUE(movements[0].note.startsWith(QLatin1String("Ingredient returned for tea"))) << movements[0].note.toStdString();
    EXPECT_EQ(movements[1].note, QStringLiteral("RETURN ") + creditId);
    const QList<StockLot> saltLots = shop.stock().lots(QStringLiteral("salt"));
    EXPECT_TRUE(std::any_of(saltLots.begin(), saltLots.end(), [](const StockLot& lot) {
        return lot.batchNo == QLatin1String("S7") && lot.mrp == 25 && lot.qty == 1;
    }));
}

TEST_F(BillReturnTest, EveryReturnIsANoteOfItsOwnUntilNothingIsLeft) {
    ASSERT_TRUE(giveBack({{"line:0", 1}}));
    ASSERT_TRUE(giveBack({{"line:0", 1}})) << "the same quantity again is a second return, not the first again";
    ASSERT_TRUE(giveBack({{"line:0", 3}}));
    EXPECT_EQ(giveBack({{"line:0", 1}}).error().message, "Select at least one returnable qty");

    std::vector<Bill> notes = creditNotesOf(shop);
    ASSERT_EQ(notes.size(), 3u);
    QStringList numbers;
    for (const Bill& note : notes) numbers.append(note.billNo);
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"CN-INV-1-01", "CN-INV-1-02", "CN-INV-1-03"}));
    EXPECT_EQ(shop.bill(kSale).items[0].returnedQty, 5);
    EXPECT_EQ(stockOf("tea"), 25);
}

TEST_F(BillReturnTest, ARefundFirstClearsTheDueUnlessItIsCreditedToTheCustomer) {
    // A bill of 300 with one line worth 199.
    Bill sale = shop.sale(QStringLiteral("b2"), QStringLiteral("INV-2"), {lineOf("tea", 199, 1), lineOf("salt", 101, 1)});
    const struct {
        const char* mode;
        double due;
        double dueAfter;
        bool paidAfter;
        double paidOut;  // in the mode's tender
        PaymentMethod method;
        bool notePaid;
    } cases[] = {
        {"cash", 300, 101, false, 0, PaymentMethod::cash, true},
        {"cash", 50, 0, true, -149, PaymentMethod::cash, true},
        {"UPI", 0, 0, true, -199, PaymentMethod::upi, true},
        {"credit", 300, 300, false, -199, PaymentMethod::due, false},
    };
    for (const auto& [mode, due, dueAfter, paidAfter, paidOut, method, notePaid] : cases) {
        SCOPED_TRACE(std::string(mode) + " with due " + std::to_string(due));
        sale.dueAmount = due;
        sale.isPaid = due <= 0;
        shop.store(sale);
        const std::expected<Bill, Failure> after =
            shop.repository().returnItems(QStringLiteral("b2"), {{"line:0", 1}}, QString::fromLatin1(mode));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->dueAmount, dueAfter);
        EXPECT_EQ(after->isPaid, paidAfter);
        const std::vector<Bill> notes = creditNotesOf(shop);
        const Bill note = *std::max_element(notes.begin(), notes.end(),
                                            [](const Bill& a, const Bill& b) { return a.billNo < b.billNo; });
        EXPECT_EQ(note.total, -199);
        EXPECT_EQ(note.paymentMethod, method);
        EXPECT_EQ(note.cashAmount + note.upiAmount + note.cardAmount + note.dueAmount, paidOut);
        EXPECT_EQ(note.isPaid, notePaid);
        // Put the line back for the next case.
        Bill reset = shop.bill(QStringLiteral("b2"));
        reset.items[0].returnedQty = 0;
        sale = reset;
    }
}

TEST_F(BillReturnTest, TheGstOfAReturnSplitsAsTheSaleDid) {
    for (const bool interstate : {true, false}) {
        SCOPED_TRACE(interstate ? "interstate" : "within the state");
        const QString id = interstate ? QStringLiteral("igst") : QStringLiteral("cgst");
        BillLineItem line = lineOf("salt", 1801, 1);
        line.gstRate = 1;
        Bill sale = shop.sale(id, id, {line});
        sale.isInterstate = interstate;
        shop.store(sale);
        ASSERT_TRUE(shop.repository().returnItems(id, {{"line:0", 1}}, QStringLiteral("cash")));
        const std::vector<Bill> notes = creditNotesOf(shop);
        const Bill note = *std::find_if(notes.begin(), notes.end(),
                                        [&](const Bill& n) { return n.notes == QStringLiteral("CREDIT_NOTE for ") + id; });
        EXPECT_EQ(note.gstAmount, -18.01);
        EXPECT_EQ(note.igstAmount, interstate ? -18.01 : 0);
        EXPECT_EQ(note.cgstAmount, interstate ? 0 : -9.01);
        EXPECT_EQ(note.sgstAmount, interstate ? 0 : -9.00);
        EXPECT_EQ(note.total, -1819.01);
    }
}

TEST_F(BillReturnTest, RefusedReturnsWriteNothing) {
    Bill voided = shop.sale(QStringLiteral("v"), QStringLiteral("INV-9"), {lineOf("tea", 10, 1)});
    voided.isVoided = true;
    shop.store(voided);
    ASSERT_TRUE(giveBack({{"line:0", 1}}));
    const QString creditId = creditNotesOf(shop).at(0).id;
    const qsizetype bills = shop.allBills().size();
    const qsizetype movements = shop.stock().movements().size();

    EXPECT_EQ(shop.repository().returnItems(QStringLiteral("v"), {{"line:0", 1}}, "cash").error().message,
              "Cannot return a voided bill");
    EXPECT_EQ(shop.repository().returnItems(QStringLiteral("nope"), {{"line:0", 1}}, "cash").error().message,
              "Bill not found");
    // Its lines came back already: a second return would refund and restock them again.
    EXPECT_EQ(shop.repository().returnItems(creditId, {{"line:0", 1}}, "cash").error().message,
              "Credit notes cannot be returned");
    EXPECT_EQ(giveBack({{"line:0", 0}}).error().message, "Select at least one returnable qty");
    EXPECT_EQ(shop.allBills().size(), bills);
    EXPECT_EQ(shop.stock().movements().size(), movements);
}

TEST_F(BillReturnTest, AReturnStoppedAtAnyWriteEndsInOneWholeCreditNoteOrNothingAndRecoveryRepeatsNothing) {
    // What the boxes hold of the return.
    struct Outcome {
        int creditNotes = 0;
        double tea = 0, leaf = 0, salt = 0;
        double teaReturned = 0, saltReturned = 0;
        double due = 0;
        bool journalLeft = false;
        bool operator==(const Outcome&) const = default;
    };
    const auto outcomeOf = [](test::OrderTestShop& run) {
        const Bill sale = run.bill(kSale);
        return Outcome{static_cast<int>(creditNotesOf(run).size()),
                       run.stock().product("tea").stock,
                       run.stock().product("leaf").stock,
                       run.stock().product("salt").stock,
                       sale.items[0].returnedQty,
                       sale.items[1].returnedQty,
                       sale.dueAmount,
                       run.stock().boxes().settings.containsKey(ReturnJournal::kKey)};
    };
    const ReturnRequest requested{{"line:0", 2}, {"line:1", 3}};
    const Outcome untouched{0, 20, 10, 10, 0, 0, 80, false};
    const Outcome returned{1, 22, 11, 13, 2, 3, 0, false};

    const auto seedWithDue = [](test::OrderTestShop& run) {
        seed(run);
        Bill sale = run.bill(kSale);
        sale.dueAmount = 80;
        sale.isPaid = false;
        run.store(sale);
    };
    test::forEachFailingWrite(seedWithDue, [&](test::OrderTestShop& run) {
        const bool reported = run.repository().returnItems(kSale, requested, QStringLiteral("cash")).has_value();
        run.restart();
        run.stock().repository().prepareAtStart();
        ASSERT_TRUE(run.repository().returnJournal().recover());
        const Outcome recovered = outcomeOf(run);
        EXPECT_TRUE(recovered == untouched || recovered == returned) << "credit notes " << recovered.creditNotes
                                                                     << ", tea " << recovered.tea << ", leaf "
                                                                     << recovered.leaf << ", salt " << recovered.salt;
        EXPECT_TRUE(!reported || recovered == returned) << "a return reported done is whole";
        if (recovered == returned) {
            const Bill note = creditNotesOf(run).at(0);
            EXPECT_EQ(note.total, -80);
            EXPECT_EQ(note.cashAmount, 0) << "the refund cleared the due";
            EXPECT_EQ(note.items.size(), 2);
        }

        ASSERT_TRUE(run.repository().returnJournal().recover());
        EXPECT_EQ(outcomeOf(run), recovered) << "a second recovery repeats nothing";
    });
}

TEST_F(BillReturnTest, ARetriedReturnAfterItWasRecoveredRefundsOnce) {
    const ReturnOptions once{.returnId = QStringLiteral("r-7f3a")};
    test::forEachFailingWrite(seed, [&](test::OrderTestShop& run) {
        (void)run.repository().returnItems(kSale, {{"line:0", 2}}, QStringLiteral("cash"), once);
        run.restart();
        run.stock().repository().prepareAtStart();
        ASSERT_TRUE(run.repository().returnJournal().recover());
        // The screen never heard back, so it asks for the same return again.
        const std::expected<Bill, Failure> again =
            run.repository().returnItems(kSale, {{"line:0", 2}}, QStringLiteral("cash"), once);
        ASSERT_TRUE(again) << again.error().message.toStdString();
        EXPECT_EQ(again->items[0].returnedQty, 2);
        ASSERT_EQ(creditNotesOf(run).size(), 1u);
        EXPECT_EQ(creditNotesOf(run).at(0).id, "cn-r-7f3a");
        EXPECT_EQ(run.stock().product("tea").stock, 22);
    });
    EXPECT_EQ(giveBack({{"line:0", 1}}, "cash", {.returnId = QStringLiteral("bad id/..")}).error().message,
              "Invalid return id");
}

TEST_F(BillReturnTest, AnUnfinishedReturnIsFinishedBeforeTheNextAndNeverWrittenOver) {
    auto disk = std::make_shared<Disk>();
    shop.restart(disk);
    // The commit log names the shop's boxes before the run's first write, the journal lands, then
    // nothing more can be written.
    disk->failNth(Disk::Operation::Write, 3, Disk::Persistence::Persistent);
    EXPECT_FALSE(giveBack({{"line:0", 2}}));
    EXPECT_TRUE(shop.stock().boxes().settings.containsKey(ReturnJournal::kKey));

    const std::expected<Bill, Failure> refused = giveBack({{"line:1", 1}});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message.startsWith(QLatin1String("An earlier return could not be finished: ")));

    disk->clearFaults();
    ASSERT_TRUE(giveBack({{"line:1", 1}}));
    EXPECT_EQ(creditNotesOf(shop).size(), 2u);
    EXPECT_EQ(shop.bill(kSale).items[0].returnedQty, 2);
    EXPECT_EQ(shop.bill(kSale).items[1].returnedQty, 1);
    EXPECT_EQ(stockOf("tea"), 22);
}

TEST_F(BillReturnTest, AJournalThatCannotBeReadIsKeptAsideAndGetsOutOfTheWay) {
    shop.stock().boxes().settings.put(ReturnJournal::kKey, stowbox::Value("{\"billId\": 7"));
    EXPECT_TRUE(shop.repository().returnJournal().recover());
    EXPECT_EQ(shop.stock().boxes().settings.get(ReturnJournal::kUnreadableKey), stowbox::Value("{\"billId\": 7"));
    EXPECT_FALSE(shop.stock().boxes().settings.containsKey(ReturnJournal::kKey));
    EXPECT_TRUE(giveBack({{"line:0", 1}}));
}

}  // namespace
}  // namespace morvane
