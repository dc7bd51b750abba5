// A void puts back the stock a bill still holds and marks it, under the void journal: stopped at
// any write, the next start finishes it with the stock back exactly once.
#include "features/order/data/order_repository_impl.h"

#include <gtest/gtest.h>

#include "tests/support/order_test_shop.h"

namespace morvane {
namespace {

// Each line costs 10 a piece, so the fixture's 5 tea and 3 salt make the 80 expected as the bill's
// total, with the 2 returned tea still counted in it.
BillLineItem lineOf(const char* productId, double qty, double returned = 0) {
    return {.productId = productId, .name = productId, .price = 10, .quantity = qty, .returnedQty = returned};
}

// Each test starts from its own seeded shop. The seeding is static so that the failing-write test
// can hand it to shops it did not build, and it returns void because ASSERT_TRUE cannot be used in
// a constructor.
class BillVoidTest : public ::testing::Test {
protected:
    BillVoidTest() { seed(shop); }

    // Tea 20 and salt 10 in stock, and a bill of 5 tea (2 returned) and 3 salt whose stock was taken.
    static void seed(test::OrderTestShop& shop) {
        shop.stock().store(test::StockTestShop::productOf("tea", 20));
        shop.stock().store(test::StockTestShop::productOf("salt", 10));
        Bill bill = shop.sale(QStringLiteral("b1"), QStringLiteral("INV-1"), {lineOf("tea", 5, 2), lineOf("salt", 3)});
        // Takes 3 tea, not the 5 sold, as 2 are already back. Stock then stands at 17 tea and 7
        // salt, and a right void adds 3 of each to reach 20 and 10 again.
        ASSERT_TRUE(shop.stock().repository().applySale(true, QStringLiteral("INV-1"),
                                                        {{.productId = "tea", .quantity = 3},
                                                         {.productId = "salt", .quantity = 3}}));
    }

    double stockOf(const char* id) { return shop.stock().product(QString::fromLatin1(id)).stock; }

    test::OrderTestShop shop;
};

TEST_F(BillVoidTest, PutsBackWhatIsLeftAfterReturnsAndMarksTheBill) {
    // The clock is set from a local date and time, milliseconds included, so the void line in the
    // notes can be compared as exact text.
    shop.stock().clock.setNowMs(QDateTime(QDate(2025, 3, 4), QTime(18, 5, 9, 250)).toMSecsSinceEpoch());
    ASSERT_TRUE(shop.repository().voidBill(QStringLiteral("b1")));

    EXPECT_EQ(stockOf("tea"), 20);
    EXPECT_EQ(stockOf("salt"), 10);
    int voids = 0;
    for (const StockMovement& movement : shop.stock().movements()) {
        // Movements of other types are passed over, so the count below covers the void alone.
        if (movement.type != StockMovementType::saleVoid) continue;
        ++voids;
        EXPECT_EQ(movement.referenceNo, "INV-1");
        EXPECT_EQ(movement.note, "Voided bill — stock restored");
    }
    // One movement for each product: a line restored twice or left out changes the count.
    EXPECT_EQ(voids, 2);

    const Bill voided = shop.bill(QStringLiteral("b1"));
    EXPECT_TRUE(voided.isVoided);
    EXPECT_EQ(voided.notes, "Voided 2025-03-04T18:05:09.250");
    EXPECT_EQ(voided.total, 80) << "the amounts stay";
    EXPECT_GT(shop.stock().syncMeta().updatedAt(QStringLiteral("bill"), QStringLiteral("b1")), 0);
    EXPECT_FALSE(shop.stock().boxes().settings.containsKey(CheckoutJournal::kVoidKey));
    EXPECT_EQ(shop.orderSyncs, 1);

    // On an empty list value(0) gives a default entry, so a missing activity line fails the checks
    // below instead of crashing the test.
    const ActivityEntry entry = shop.stock().activityLog().load().value(0);
    EXPECT_EQ(entry.action, "voided");
    EXPECT_EQ(entry.summary, "Cancelled INV-1");
    EXPECT_EQ(entry.before, "₹80.00");
    EXPECT_EQ(entry.after, "cancelled");
}

TEST_F(BillVoidTest, TheVoidLineFollowsNotesWithTextAndReplacesBlankOnes) {
    const struct {
        const char* notes;
        const char* before;  // what stays in front of the void line
    } cases[] = {{"Deliver by 6", "Deliver by 6\n"}, {"   ", ""}, {"", ""}};
    // Numbers the bills n1, n2 and n3, so no case voids a bill that an earlier one has already
    // voided.
    int n = 0;
    for (const auto& [notes, before] : cases) {
        SCOPED_TRACE(notes);
        const QString id = QStringLiteral("n%1").arg(++n);
        Bill bill = shop.sale(id, id, {});
        bill.notes = QString::fromLatin1(notes);
        shop.store(bill);
        ASSERT_TRUE(shop.repository().voidBill(id));
        EXPECT_TRUE(shop.bill(id).notes.startsWith(QString::fromLatin1(before) + QStringLiteral("Voided ")));
        // The start alone would not show a stray line break after the void line. One break is
        // expected behind "Deliver by 6" and none where the notes were blank.
        EXPECT_EQ(shop.bill(id).notes.count(u'\n'), QString::fromLatin1(before).count(u'\n'));
    }
}

TEST_F(BillVoidTest, RefusalsMoveNoStock) {
    // This first void succeeds and brings tea back to 20; it sets up the refusal of a second one.
    ASSERT_TRUE(shop.repository().voidBill(QStringLiteral("b1")));
    Bill creditNote = shop.sale(QStringLiteral("cn-1"), QStringLiteral("CN-INV-1-01"), {lineOf("tea", 1)});
    creditNote.total = -10;
    creditNote.notes = QStringLiteral("CREDIT_NOTE for INV-1");
    shop.store(creditNote);
    // Counted after the successful void, so the comparison at the end sees only what the three
    // refused calls might add.
    const qsizetype movements = shop.stock().movements().size();

    EXPECT_EQ(shop.repository().voidBill(QStringLiteral("b1")).error().message, "Bill is already voided");
    EXPECT_EQ(shop.repository().voidBill(QStringLiteral("nope")).error().message, "Bill not found");
    // Its stock came back with the return; a void would count it in twice.
    EXPECT_EQ(shop.repository().voidBill(QStringLiteral("cn-1")).error().message, "Credit notes cannot be voided");
    EXPECT_FALSE(shop.bill(QStringLiteral("cn-1")).isVoided);
    EXPECT_EQ(shop.stock().movements().size(), movements);
    EXPECT_EQ(stockOf("tea"), 20);
}

// With 2 sold and 2 returned, nothing is left to put back: the void must still succeed and mark
// the bill, but add no movement.
TEST_F(BillVoidTest, ABillWhoseLinesAllCameBackIsVoidedWithoutMovingStock) {
    shop.sale(QStringLiteral("b2"), QStringLiteral("INV-2"), {lineOf("tea", 2, 2)});
    const qsizetype movements = shop.stock().movements().size();
    ASSERT_TRUE(shop.repository().voidBill(QStringLiteral("b2")));
    EXPECT_TRUE(shop.bill(QStringLiteral("b2")).isVoided);
    EXPECT_EQ(shop.stock().movements().size(), movements);
}

// Here the return runs through the repository instead of being seeded as a quantity. Tea goes from
// 20 to 15 with the sale, to 17 with the return of 2, and to 20 with the void; putting back all 5
// would give 22.
TEST_F(BillVoidTest, ABillWithReturnedLinesGetsBackOnlyWhatItStillHolds) {
    test::OrderTestShop fresh;
    fresh.stock().store(test::StockTestShop::productOf("tea", 20));
    fresh.sale(QStringLiteral("b1"), QStringLiteral("INV-1"), {lineOf("tea", 5)});
    ASSERT_TRUE(fresh.stock().repository().applySale(true, QStringLiteral("INV-1"), {{.productId = "tea", .quantity = 5}}));
    ASSERT_TRUE(fresh.repository().returnItems(QStringLiteral("b1"), {{"line:0", 2}}, QStringLiteral("cash")));
    EXPECT_EQ(fresh.stock().product(QStringLiteral("tea")).stock, 17);

    ASSERT_TRUE(fresh.repository().voidBill(QStringLiteral("b1")));
    EXPECT_EQ(fresh.stock().product(QStringLiteral("tea")).stock, 20);
}

TEST_F(BillVoidTest, AVoidStoppedAtAnyWriteIsFinishedAtTheNextStartWithTheStockBackOnce) {
    test::forEachFailingWrite(seed, [](test::OrderTestShop& run) {
        // A stopped void reports no value, but it may already have written its journal, so this
        // result alone does not tell how the bill must end up.
        const bool voided = run.repository().voidBill(QStringLiteral("b1")).has_value();
        run.restart();
        run.stock().repository().prepareAtStart();
        // Read before the recovery, which is expected to clear the key whatever it finds.
        const bool journalLeft = run.stock().boxes().settings.containsKey(CheckoutJournal::kVoidKey);
        EXPECT_TRUE(run.repository().checkoutJournal().recoverVoid(run.stock().repository(), true));
        EXPECT_FALSE(voided && journalLeft);
        const Bill bill = run.bill(QStringLiteral("b1"));
        // Once the void succeeded or left its journal, it must end complete: 17 tea plus 3 is 20,
        // where a recovery that repeated a restore already made would give 23. With neither, the
        // bill and the 17 tea stay as seeded.
        if (voided || journalLeft) {
            EXPECT_TRUE(bill.isVoided);
            EXPECT_EQ(run.stock().product(QStringLiteral("tea")).stock, 20);
            EXPECT_EQ(run.stock().product(QStringLiteral("salt")).stock, 10);
        } else {
            EXPECT_FALSE(bill.isVoided) << "nothing was written";
            EXPECT_EQ(run.stock().product(QStringLiteral("tea")).stock, 17);
        }
        EXPECT_FALSE(run.stock().boxes().settings.containsKey(CheckoutJournal::kVoidKey));
    });
}

}  // namespace
}  // namespace morvane
