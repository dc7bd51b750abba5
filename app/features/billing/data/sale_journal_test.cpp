// A sale cut short at any point is repaired from its journal: the stock deducted under the bill
// number ends as what the saved bill requires, nothing when no bill landed.
#include "features/billing/data/checkout_journal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/sync/setting_reads.h"
#include "core/sync/sync_ids.h"
#include "tests/support/crash_disk.h"
#include "tests/support/order_test_shop.h"
#include "tests/support/started_task.h"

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
    shop.stock().recipes.onAlign = [](const PostStockMovements&) -> std::expected<void, Failure> {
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

// Ahead of the sale's writes, the saved mark and the deducted lines tell a repair nothing (each
// rewrote the whole journal into the save); the lines an edit put back still do.
TEST_F(SaleJournalTest, AJournalBegunAheadOfTheSaleIsNotWrittenAgainButForAnEditsPutBackLines) {
    const auto stored = [this] {
        return settingText(shop.stock().boxes().settings.get(stowbox::Key(CheckoutJournal::kSaleKey)));
    };
    journal().begin(QStringLiteral("b1"), QStringLiteral("INV-1"), true, threeLines,
                    CheckoutJournal::BeginOnDisk::aheadOfTheSale);
    const QString begun = stored();
    journal().markSaved();
    journal().noteSales({threeLines[0], threeLines[1]});
    EXPECT_EQ(stored(), begun);
    journal().noteRedos({threeLines[2]});
    EXPECT_TRUE(stored().contains(QLatin1String("\"redoPrevious\":[{\"productId\":\"rice\"")));
    journal().clear();

    // The next journal begun flushed notes as ever.
    journal().begin(QStringLiteral("b2"), QStringLiteral("INV-2"), false, threeLines);
    journal().markSaved();
    journal().noteSales({threeLines[0]});
    EXPECT_TRUE(stored().contains(QLatin1String("\"saved\":true")));
    EXPECT_TRUE(stored().contains(QLatin1String("\"undoSales\":[{\"productId\":\"tea\"")));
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

// A stop between a bill's write and its number's commit left the counter behind the bill, and the
// repair mended only stock: the next sale was given the bill's number again. A bill stored with a
// number ahead of the counter, whatever its journal, was no safer.
TEST_F(SaleJournalTest, ANumberABillHoldsIsNeverHandedOutAgain) {
    const auto next = [this] { return test::finish(shop.repository().nextBillNo()).value(); };
    const auto local = [](int sequence) {
        return SyncIds::billNo(QStringLiteral("A1B2"), QStringLiteral("INV"), sequence);
    };
    const QString first = next();
    ASSERT_EQ(first, local(1));
    journal().begin(QStringLiteral("b1"), first, false, {threeLines[0]});
    saveBill(first, {threeBillLines[0]});
    journal().markSaved();
    EXPECT_TRUE(recover());
    EXPECT_EQ(next(), local(2));

    shop.sale(QStringLiteral("b0"), local(5), {threeBillLines[1]});
    journal().begin(QStringLiteral("b2"), local(2), false, {threeLines[1]});  // its bill never landed
    EXPECT_TRUE(recover(false));
    EXPECT_EQ(next(), local(6));
}

// Two bills came to share a number (as the fault above let them): the repair of the second counted
// the first one's movements as its own, found them too many and gave the first bill's stock back.
TEST_F(SaleJournalTest, AnotherBillsMovementsUnderTheSameNumberAreNotTheSales) {
    shop.sale(QStringLiteral("b0"), QStringLiteral("INV-1"), {threeBillLines[0]});
    ASSERT_TRUE(inventory().applySale(true, QStringLiteral("INV-1"), {threeLines[0]},
                                      {.billId = QStringLiteral("b0")}));
    journal().begin(QStringLiteral("b1"), QStringLiteral("INV-1"), false,
                    {{.productId = "tea", .quantity = 2}});
    saveBill(QStringLiteral("INV-1"), {{.productId = "tea", .name = "Tea", .price = 10, .quantity = 2}});
    journal().markSaved();

    EXPECT_TRUE(recover());
    EXPECT_EQ(stockOf("tea"), 13) << "five for the first bill, two for the second";
    for (const StockMovement& movement : shop.stock().movements()) {
        EXPECT_EQ(movement.type, StockMovementType::sale);
        EXPECT_FALSE(movement.billId.isEmpty());
    }
}

// A power cut may take back a bill's stamp and keep the bill, which the repair then kept without
// ever sending it; with stock tracked or not.
TEST_F(SaleJournalTest, TheBillARepairKeepsIsStampedAndQueuedForThePush) {
    for (const bool tracksStock : {true, false}) {
        SCOPED_TRACE(tracksStock ? "stock tracked" : "stock not tracked");
        const QString id = tracksStock ? QStringLiteral("b1") : QStringLiteral("b2");
        journal().begin(id, id, false, {threeLines[0]});
        shop.sale(id, id, {threeBillLines[0]});  // stored without its stamp
        journal().markSaved();
        EXPECT_TRUE(recover(tracksStock));
        EXPECT_GT(shop.stock().syncMeta().updatedAt(QStringLiteral("bill"), id), 0);
        EXPECT_TRUE(shop.stock().boxes().syncQueue.containsKey(("bill|" + id).toStdString()));
    }
}

// Killed after its bill's write, a sale was repaired at the next start, which took its stock and
// cleared its journal but left the bill unsynced; the next sale's journal flush made the clearing
// durable, and a power cut then took the bill and kept its stock taken.
TEST(SaleJournalPowerCutTest, ABillTheRepairKeepsIsOnDiskBeforeItsJournalGoes) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto killed = std::make_shared<test::CrashDisk>();
    test::OrderTestShop shop(HttpClient(), folder.path(), killed);
    shop.stock().store(test::StockTestShop::productOf("tea", 10));
    shop.stock().boxes().settings.flush();
    shop.stock().boxes().products.flush();
    CheckoutJournal& journal = shop.repository().checkoutJournal();
    journal.begin(QStringLiteral("b1"), QStringLiteral("INV-1"), false,
                  {{.productId = "tea", .quantity = 2}});
    ASSERT_TRUE(shop.repository().saveBill(
        shop.sale(QStringLiteral("b1"), QStringLiteral("INV-1"),
                  {{.productId = "tea", .name = "Tea", .price = 10, .quantity = 2}})));
    journal.markSaved();
    killed->kill();

    auto restarted = std::make_shared<test::CrashDisk>(killed->synced());
    shop.restart(restarted);
    ASSERT_TRUE(shop.repository().checkoutJournal().recover(shop.stock().repository(), true));
    ASSERT_EQ(shop.stock().product(QStringLiteral("tea")).stock, 8);
    shop.repository().checkoutJournal().begin(QStringLiteral("b2"), QStringLiteral("INV-2"), false, {});
    restarted->kill();

    QTemporaryDir afterTheCut;
    ASSERT_TRUE(afterTheCut.isValid());
    test::copyAsAPowerCutLeavesIt(folder.path(), afterTheCut.path(), restarted->synced());
    test::OrderTestShop next(HttpClient(), afterTheCut.path());
    ASSERT_TRUE(next.repository().checkoutJournal().recover(next.stock().repository(), true));
    const double tea = next.stock().product(QStringLiteral("tea")).stock;
    if (next.findBill(QStringLiteral("b1"))) {
        EXPECT_EQ(tea, 8);
    } else {
        EXPECT_EQ(tea, 10) << "the bill is gone, and its stock was kept taken";
    }
    EXPECT_TRUE(next.findBill(QStringLiteral("b1"))) << "the repair had made it durable";
}

}  // namespace
}  // namespace morvane
