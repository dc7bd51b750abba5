// A void left behind by a crash is finished from its journal: only what the bill's sales still
// hold goes back, never more than the journal names, and the bill is marked.
#include "features/billing/data/checkout_journal.h"

#include <gtest/gtest.h>

#include "core/sync/setting_reads.h"
#include "tests/support/order_test_shop.h"

namespace morvane {
namespace {

class VoidJournalTest : public ::testing::Test {
protected:
    VoidJournalTest() {
        shop.stock().store(test::StockTestShop::productOf("tea", 20));
        shop.stock().store(test::StockTestShop::productOf("salt", 10));
        Bill bill = shop.sale(QStringLiteral("b1"), QStringLiteral("INV-1"),
                              {{.productId = "tea", .name = "Tea", .price = 10, .quantity = 5},
                               {.productId = "salt", .name = "Salt", .price = 10, .quantity = 3}});
        bill.notes = QStringLiteral("Deliver by 6");
        shop.store(bill);
        EXPECT_TRUE(shop.stock().repository().applySale(
            true, QStringLiteral("INV-1"), {{.productId = "tea", .quantity = 5}, {.productId = "salt", .quantity = 3}}));
    }

    CheckoutJournal& journal() { return shop.repository().checkoutJournal(); }
    bool recover() { return journal().recoverVoid(shop.stock().repository(), true); }
    double stockOf(const char* id) { return shop.stock().product(QString::fromLatin1(id)).stock; }
    bool journalLeft() { return shop.stock().boxes().settings.containsKey(CheckoutJournal::kVoidKey); }

    test::OrderTestShop shop;
};

TEST_F(VoidJournalTest, PutsBackOnlyWhatIsStillTakenAndMarksTheBill) {
    journal().beginVoid(QStringLiteral("b1"), QStringLiteral("INV-1"),
                        {{.productId = "tea", .quantity = 5}, {.productId = "salt", .quantity = 3}});
    // The void stopped after the tea came back.
    ASSERT_TRUE(shop.stock().repository().restoreSale(QStringLiteral("INV-1"), {{.productId = "tea", .quantity = 5}}));

    EXPECT_TRUE(recover());
    EXPECT_EQ(stockOf("tea"), 20);
    EXPECT_EQ(stockOf("salt"), 10);
    const Bill bill = shop.bill(QStringLiteral("b1"));
    EXPECT_TRUE(bill.isVoided);
    EXPECT_EQ(bill.notes, "Deliver by 6\nVoided after an interrupted void");
    EXPECT_GT(shop.stock().syncMeta().updatedAt(QStringLiteral("bill"), QStringLiteral("b1")), 0);
    EXPECT_FALSE(journalLeft());
}

TEST_F(VoidJournalTest, NeverPutsBackMoreThanTheJournalNames) {
    // Two of the five tea were returned before the void, so the void's lines hold three.
    journal().beginVoid(QStringLiteral("b1"), QStringLiteral("INV-1"), {{.productId = "tea", .quantity = 3}});
    EXPECT_TRUE(recover());
    EXPECT_EQ(stockOf("tea"), 18);
    EXPECT_EQ(stockOf("salt"), 7);
}

TEST_F(VoidJournalTest, AJournalOfABillThatIsGoneOrVoidedIsOnlyCleared) {
    for (const char* billId : {"gone", "b1"}) {
        SCOPED_TRACE(billId);
        if (QLatin1String(billId) == QLatin1String("b1")) {
            Bill voided = shop.bill(QStringLiteral("b1"));
            voided.isVoided = true;
            shop.store(voided);
        }
        journal().beginVoid(QString::fromLatin1(billId), QStringLiteral("INV-1"), {{.productId = "tea", .quantity = 5}});
        EXPECT_TRUE(recover());
        EXPECT_EQ(stockOf("tea"), 15);
        EXPECT_FALSE(journalLeft());
    }
}

TEST_F(VoidJournalTest, JournalTextsNoWriterMakes) {
    shop.stock().boxes().settings.put(CheckoutJournal::kVoidKey, stowbox::Value("[1, 2]"));
    EXPECT_TRUE(recover());
    EXPECT_FALSE(journalLeft()) << "valid JSON but no journal object";

    // Such a text must not stop every later start: it is kept aside and the journal cleared.
    shop.stock().boxes().settings.put(CheckoutJournal::kVoidKey, stowbox::Value("{\"billId\""));
    EXPECT_TRUE(recover());
    EXPECT_FALSE(journalLeft());
    EXPECT_EQ(settingText(shop.stock().boxes().settings.get(stowbox::Key("void_journal_v1_unreadable"))), "{\"billId\"");
    EXPECT_EQ(stockOf("tea"), 15);
}

TEST_F(VoidJournalTest, NothingToDoWithoutAJournal) {
    EXPECT_TRUE(recover());
    EXPECT_EQ(stockOf("tea"), 15);
}

}  // namespace
}  // namespace morvane
