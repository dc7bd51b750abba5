// A sale cut short at any point is repaired from its journal: the stock deducted under the bill
// number ends as what the saved bill requires, nothing when no bill landed.
#include "features/billing/data/checkout_journal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/sync/setting_reads.h"
#include "tests/support/order_test_shop.h"

namespace morvane {
namespace {

class SaleJournalTest : public ::testing::Test {
protected:
    SaleJournalTest() {
        for (const char* id : {"tea", "salt", "rice"}) shop.stock().store(test::StockTestShop::productOf(id, 20));
    }

    CheckoutJournal& journal() { return shop.repository().checkoutJournal(); }
    InventoryRepository& inventory() { return shop.stock().repository(); }
    bool recover(bool tracksStock = true) { return journal().recover(inventory(), tracksStock); }
    double stockOf(const char* id) { return shop.stock().product(QString::fromLatin1(id)).stock; }
    bool journalLeft() { return shop.stock().boxes().settings.containsKey(CheckoutJournal::kSaleKey); }
    void saveBill(const QString& billNo, const QList<BillLineItem>& lines) {
        shop.store(shop.sale(QStringLiteral("b1"), billNo, lines));
    }
    void deduct(const QList<SaleStockLine>& lines) {
        QList<SaleStockLine> deducted;
        ASSERT_TRUE(inventory().applySale(true, QStringLiteral("INV-1"), lines,
                                          {.onLineApplied = [&](const SaleStockLine& line) { deducted.append(line); }}));
        journal().noteSales(deducted);
    }

    const QList<SaleStockLine> threeLines = {{.productId = "tea", .quantity = 5},
                                             {.productId = "salt", .quantity = 3},
                                             {.productId = "rice", .quantity = 2}};
    const QList<BillLineItem> threeBillLines = {{.productId = "tea", .name = "Tea", .price = 10, .quantity = 5},
                                                {.productId = "salt", .name = "Salt", .price = 10, .quantity = 3},
                                                {.productId = "rice", .name = "Rice", .price = 10, .quantity = 2}};
    test::OrderTestShop shop;
};

TEST_F(SaleJournalTest, ANewSaleWhoseBillNeverLandedDeductsNothing) {
    journal().begin(QStringLiteral("b1"), QStringLiteral("INV-1"), false, threeLines);
    EXPECT_TRUE(CheckoutJournal::isWriting());
    // The bill did not land, but the first line had already been taken.
    deduct({threeLines[0]});

    EXPECT_TRUE(recover());
    EXPECT_EQ(stockOf("tea"), 20);
    EXPECT_EQ(shop.stock().movements().size(), 2);
    EXPECT_TRUE(std::ranges::any_of(shop.stock().movements(), [](const StockMovement& movement) {
        return movement.note == QStringLiteral("Checkout interrupted \u2014 stock restored");
    }));
    EXPECT_EQ(stockOf("salt"), 20);
    EXPECT_FALSE(journalLeft());
    EXPECT_FALSE(CheckoutJournal::isWriting());
}

TEST_F(SaleJournalTest, ASavedBillCutShortAfterTwoLinesGetsItsThirdDeducted) {
    journal().begin(QStringLiteral("b1"), QStringLiteral("INV-1"), false, threeLines);
    saveBill(QStringLiteral("INV-1"), threeBillLines);
    journal().markSaved();
    deduct({threeLines[0]});
    deduct({threeLines[1]});

    EXPECT_TRUE(recover());
    EXPECT_EQ(stockOf("tea"), 15);
    EXPECT_EQ(stockOf("salt"), 17);
    EXPECT_EQ(stockOf("rice"), 18);
    EXPECT_FALSE(journalLeft());

    // Replaying again, or a bill whose stock was all taken, moves nothing more.
    journal().begin(QStringLiteral("b1"), QStringLiteral("INV-1"), false, threeLines);
    EXPECT_TRUE(recover());
    EXPECT_EQ(stockOf("rice"), 18);
}

TEST_F(SaleJournalTest, AnEditSavedBeforeAnyStockMovedPutsBackTheDifference) {
    saveBill(QStringLiteral("INV-1"), {{.productId = "tea", .name = "Tea", .price = 10, .quantity = 5}});
    deduct({{.productId = "tea", .quantity = 5}});
    ASSERT_EQ(stockOf("tea"), 15);

    journal().begin(QStringLiteral("b1"), QStringLiteral("INV-1"), true, {{.productId = "tea", .quantity = 3}});
    saveBill(QStringLiteral("INV-1"), {{.productId = "tea", .name = "Tea", .price = 10, .quantity = 3}});

    EXPECT_TRUE(recover());
    EXPECT_EQ(stockOf("tea"), 17);
}

TEST_F(SaleJournalTest, AnEditCutShortAfterThePreviousVersionWentBackIsDeductedAgain) {
    saveBill(QStringLiteral("INV-1"), {{.productId = "tea", .name = "Tea", .price = 10, .quantity = 5}});
    deduct({{.productId = "tea", .quantity = 5}});

    journal().begin(QStringLiteral("b1"), QStringLiteral("INV-1"), true, {{.productId = "tea", .quantity = 4}});
    saveBill(QStringLiteral("INV-1"), {{.productId = "tea", .name = "Tea", .price = 10, .quantity = 4}});
    QList<SaleStockLine> putBack;
    ASSERT_TRUE(inventory().restoreSale(
        QStringLiteral("INV-1"), {{.productId = "tea", .quantity = 5}},
        {.onLineRestored = [&](const SaleStockLine& line) { putBack.append(line); }}));
    journal().noteRedos(putBack);

    EXPECT_TRUE(recover());
    EXPECT_EQ(stockOf("tea"), 16);
}

TEST_F(SaleJournalTest, AStockFigureLeftBehindItsMovementIsCaughtUp) {
    journal().begin(QStringLiteral("b1"), QStringLiteral("INV-1"), false, {threeLines[0]});
    saveBill(QStringLiteral("INV-1"), {threeBillLines[0]});
    deduct({threeLines[0]});
    shop.stock().store(test::StockTestShop::productOf("tea", 20));  // the figure's write was lost

    EXPECT_TRUE(recover());
    EXPECT_EQ(stockOf("tea"), 15);
}

TEST_F(SaleJournalTest, JournalsThatNeedNoStockAreOnlyCleared) {
    struct Case {
        const char* name;
        QString billId;
        bool tracksStock;
    };
    const Case cases[] = {{"no bill id", QString(), true}, {"stock not tracked", QStringLiteral("b1"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().begin(c.billId, QStringLiteral("INV-1"), false, threeLines);
        deduct({threeLines[0]});
        EXPECT_TRUE(recover(c.tracksStock));
        EXPECT_FALSE(journalLeft());
        EXPECT_EQ(stockOf("tea"), 15) << "the ledger is not touched";
        ASSERT_TRUE(inventory().restoreSale(QStringLiteral("INV-1"), {threeLines[0]}));
    }
}

TEST_F(SaleJournalTest, CustomItemsNeverCauseARepair) {
    journal().begin(QStringLiteral("b1"), QStringLiteral("INV-1"), false, {{.productId = "custom-1", .quantity = 2}});
    saveBill(QStringLiteral("INV-1"), {{.productId = "custom-1", .name = "Gift wrap", .price = 10, .quantity = 2}});
    EXPECT_TRUE(recover());
    EXPECT_TRUE(shop.stock().movements().isEmpty());
}

TEST_F(SaleJournalTest, AnUnreadableJournalIsKeptAsideAndNeverStopsAStart) {
    shop.stock().boxes().settings.put(CheckoutJournal::kSaleKey, stowbox::Value("{\"billId\": 7}"));
    EXPECT_TRUE(recover());
    EXPECT_FALSE(journalLeft());
    EXPECT_EQ(settingText(shop.stock().boxes().settings.get(stowbox::Key("checkout_journal_v1_unreadable"))),
              "{\"billId\": 7}");
    EXPECT_FALSE(CheckoutJournal::isWriting());
}

TEST_F(SaleJournalTest, AFailedRecipeRepairKeepsTheJournalButReleasesSync) {
    shop.stock().recipes.onAlign = [](const PostStockMovement&) -> std::expected<void, Failure> {
        return std::unexpected(CacheFailure(QStringLiteral("recipe store is locked")));
    };
    journal().begin(QStringLiteral("b1"), QStringLiteral("INV-1"), false, threeLines);
    EXPECT_FALSE(recover());
    EXPECT_TRUE(journalLeft());
    EXPECT_FALSE(CheckoutJournal::isWriting());
}

TEST_F(SaleJournalTest, EveryNoteIsOnDiskAsItReturns) {
    journal().begin(QStringLiteral("b1"), QStringLiteral("INV-1"), false, threeLines);
    journal().markSaved();
    journal().noteSales({threeLines[0], threeLines[1]});
    shop.restart();
    const QString text = settingText(shop.stock().boxes().settings.get(stowbox::Key(CheckoutJournal::kSaleKey)));
    EXPECT_TRUE(text.contains(QLatin1String("\"saved\":true")));
    EXPECT_TRUE(text.contains(QLatin1String("\"undoSales\":[{\"productId\":\"tea\"")));
    EXPECT_TRUE(text.contains(QLatin1String("\"productId\":\"salt\"")));
}

TEST_F(SaleJournalTest, AJournalAnotherWriterReplacedIsNotedIntoAsItStands) {
    journal().begin(QStringLiteral("b1"), QStringLiteral("INV-1"), false, threeLines);
    shop.stock().boxes().settings.put(CheckoutJournal::kSaleKey,
                                      stowbox::Value(R"({"billId":"b1","billNo":"INV-1","undoSales":[],"by":"other"})"));
    journal().noteSales({threeLines[0]});
    journal().markSaved();
    const QString text = settingText(shop.stock().boxes().settings.get(stowbox::Key(CheckoutJournal::kSaleKey)));
    EXPECT_TRUE(text.startsWith(QLatin1String(R"({"billId":"b1","billNo":"INV-1","undoSales":[{"productId":"tea")")));
    EXPECT_TRUE(text.endsWith(QLatin1String(R"(],"by":"other","saved":true})")));
}

}  // namespace
}  // namespace morvane
