// The lot store: what it reads back of a product's lots, and the lot side of receipts, returns,
// consumption and the start-up migration as they reach the box.
#include "features/inventory/data/stock_lot_store.h"

#include <gtest/gtest.h>

#include "features/inventory/data/lots_by_product.h"
#include "features/inventory/data/stock_journal.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

class StockLotStoreTest : public ::testing::Test {
protected:
    // The store is given this same clock, so the test and the store agree on what today is.
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(shop.clock.nowMs()); }

    static StockLot lot(const char* id, const char* productId, double qty, std::optional<QDateTime> expiry,
                        const char* batch = "") {
        return test::StockTestShop::lotOf(id, productId, qty, batch, std::move(expiry));
    }

    // Stages through `stage` and writes the change as the stock writer does.
    void change(const std::function<void(StockChange&)>& stage) {
        // A new change is made for each call, so steps staged in one call see each other, while a
        // second call starts from what the first one wrote.
        StockChange staged(shop.boxes(), storedLots, shop.clock.nowMs());
        stage(staged);
        StockJournal(shop.boxes(), shop.syncMeta()).commit(staged);
    }

    // The shop must be declared first: members are initialised in order of declaration, and the
    // two below take their boxes from it.
    test::StockTestShop shop;
    StockLotStore store{shop.boxes().lots, shop.clock};
    LotsByProduct storedLots{shop.boxes().lots};
};

// Rice has 2 expired, 3 good and a remainder of 1e-8. The expired lot still counts as on hand, so
// rice has two lots and the box three with dal, but only 3 of the quantity is unexpired.
TEST_F(StockLotStoreTest, ReadersSkipEmptyLotsAndCountOnlyUnexpiredStock) {
    shop.store(lot("a", "rice", 2, shop.inDays(-1), "OLD"));
    shop.store(lot("b", "rice", 3, shop.inDays(2), "NEW"));
    shop.store(lot("c", "rice", 1e-8, std::nullopt));
    shop.store(lot("d", "dal", 4, std::nullopt));
    EXPECT_EQ(store.lotsFor("rice").size(), 2);
    EXPECT_EQ(store.allOnHand().size(), 3);
    EXPECT_DOUBLE_EQ(store.unexpiredQty("rice"), 3);
}

// The lots are stored out of order, so the expected list checks the sorting as well as the filter.
// The lot at exactly 30 days is in, the one a minute later is out, and the one without expiry
// never appears.
TEST_F(StockLotStoreTest, ExpiringHoldsLotsUpToThirtyDaysOnEarliestFirstExpiredOnesIncluded) {
    shop.store(lot("in-30", "rice", 1, shop.inDays(30)));
    shop.store(lot("last-week", "rice", 1, shop.inDays(-7)));
    shop.store(lot("in-30-and-a-minute", "rice", 1, shop.inDays(30).addSecs(60)));
    shop.store(lot("never", "rice", 1, std::nullopt));
    QStringList ids;
    for (const StockLot& each : store.expiring(now())) ids.append(each.id);
    EXPECT_EQ(ids, QStringList({"last-week", "in-30"}));
}

// Rice has a stock of 10 and no lot, so an open lot of 10 is made and 4 are taken from it in the
// same change, leaving 6.
TEST_F(StockLotStoreTest, ConsumingStockWithoutLotsMakesTheOpenLotFirstUnlessThereIsNoStock) {
    LotConsumption taken;
    change([&](StockChange& staged) { taken = store.consume(staged, "rice", 10, 4, 7.5); });
    ASSERT_EQ(store.lotsFor("rice").size(), 1);
    const StockLot open = store.lotsFor("rice")[0];
    EXPECT_EQ(open.source, "OPEN");
    EXPECT_EQ(open.qty, 6);
    EXPECT_EQ(open.unitCost, 7.5);
    EXPECT_EQ(open.createdAtMs, shop.clock.nowMs());
    ASSERT_EQ(taken.consumed.size(), 1);
    EXPECT_EQ(taken.consumed[0].qty, 4);

    // With no stock, no open lot is made. The 4 asked for are simply not consumed, and no error is
    // raised.
    change([&](StockChange& staged) { taken = store.consume(staged, "dal", 0, 4, 7.5); });
    EXPECT_TRUE(store.lotsFor("dal").isEmpty());
    EXPECT_TRUE(taken.consumed.isEmpty());
}

TEST_F(StockLotStoreTest, ReturnsComeBackAsReturnLotsOrTopUpTheOpenLot) {
    shop.store(lot("open", "rice", 3, std::nullopt));
    change([&](StockChange& staged) {
        // An incoming lot with neither batch nor expiry loses the "RETURN" source and joins the
        // open lot, 3 + 2 = 5.
        store.restore(staged, "rice", 2, 9, {});
        store.restore(staged, "rice", 1, 9,
                      {.batchNo = " R1 ", .expiry = now().addDays(40), .mrp = 50, .supplierName = " Asha "});
    });
    const QList<StockLot> lots = store.lotsFor("rice");
    ASSERT_EQ(lots.size(), 2);
    // The order in which the lots come back is not relied on, so the open one is found by its id.
    const StockLot& open = lots[0].id == "open" ? lots[0] : lots[1];
    const StockLot& returned = lots[0].id == "open" ? lots[1] : lots[0];
    EXPECT_EQ(open.qty, 5);
    EXPECT_EQ(returned.source, "RETURN");
    EXPECT_EQ(returned.batchNo, "R1");
    EXPECT_EQ(returned.mrp, 50);
    EXPECT_EQ(returned.supplierName, "Asha");
    EXPECT_EQ(returned.unitCost, 9);
}

// The lots are put in the box without a stamp, so a time above 0 can only come from the committed
// change.
TEST_F(StockLotStoreTest, ReplacingAProductsLotsWithNoneEmptiesItAndStampsTheLotsThatLeft) {
    shop.store(lot("a", "rice", 2, std::nullopt));
    shop.store(lot("b", "rice", 3, std::nullopt, "B"));
    shop.store(lot("d", "dal", 4, std::nullopt));
    change([&](StockChange& staged) { store.replaceProductLots(staged, "rice", {}); });
    EXPECT_TRUE(shop.lots("rice").isEmpty());
    EXPECT_EQ(shop.lots("dal").size(), 1);
    EXPECT_GT(shop.syncMeta().updatedAt("stock_lot", "a"), 0);
    EXPECT_GT(shop.syncMeta().updatedAt("stock_lot", "b"), 0);
    // Dal was not part of the change, so its lot stays unstamped.
    EXPECT_EQ(shop.syncMeta().updatedAt("stock_lot", "d"), 0);
}

// Rice gets a lot of 4 at 12. Dal keeps its single lot of 1 although its stock is 4, because the
// migration does not top up. Salt has no stock and gets nothing.
TEST_F(StockLotStoreTest, TheMigrationGivesStockWithoutLotsAnOpenLotAtItsPurchasePrice) {
    shop.store(test::StockTestShop::productOf("rice", 4, 12));
    shop.store(test::StockTestShop::productOf("dal", 4, 12));
    shop.store(test::StockTestShop::productOf("salt", 0, 12));
    shop.store(lot("dal-batch", "dal", 1, std::nullopt, "D1"));
    // The migration is run through the repository's start-up step, so the test also covers that it
    // is called there and that its change is written.
    shop.repository().prepareAtStart();
    ASSERT_EQ(shop.lots("rice").size(), 1);
    EXPECT_EQ(shop.lots("rice")[0].qty, 4);
    EXPECT_EQ(shop.lots("rice")[0].unitCost, 12);
    EXPECT_EQ(shop.lots("rice")[0].source, "OPEN");
    EXPECT_EQ(shop.lots("dal").size(), 1);
    EXPECT_TRUE(shop.lots("salt").isEmpty());
}

}  // namespace
}  // namespace morvane
