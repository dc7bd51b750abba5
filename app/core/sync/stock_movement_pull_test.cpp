// Pulled stock movements: stored once, moving a product's stock exactly once, and never twice when
// the product's own figure came in the same pull.
#include "core/sync/stock_movement_pull.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/data/stowbox_database.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/product/data/product_model.h"
#include "tests/support/synced_shop_database.h"

namespace morvane {
namespace {

SyncJson sale(const char* id, double previous, double next, const char* type = "sale") {
    return {{"id", id},           {"product_id", "p1"}, {"type", type},       {"quantity", previous - next},
            {"previous_stock", previous}, {"new_stock", next}, {"updated_at_ms", 500}};
}

class StockMovementPullTest : public ::testing::Test {
protected:
    StockMovementPullTest() { setStock(20); }

    void setStock(double stock) {
        StowboxDatabase::productBox().put(
            stowbox::Key("p1"), std::make_shared<ProductModel>(ProductModel::fromEntity({.id = "p1", .stock = stock})));
    }
    double stock() const { return StowboxDatabase::productBox().get(stowbox::Key("p1"))->stock; }
    bool holds(const char* id) const { return StowboxDatabase::stockMovementBox().containsKey(stowbox::Key(id)); }
    void pull(const SyncJson& list, QSet<QString> applied = {}) {
        applyPulledMovements(list, {QStringLiteral("p1")}, applied, m_shop.meta);
    }

    test::SyncedShopDatabase m_shop;
};

TEST_F(StockMovementPullTest, ANewMovementMovesStockOnceAndAgainNever) {
    pull(SyncJson::array({sale("m1", 20, 15)}));
    EXPECT_EQ(stock(), 15);
    EXPECT_TRUE(holds("m1"));
    EXPECT_EQ(m_shop.meta.updatedAt("stock", "m1"), 500);
    EXPECT_EQ(m_shop.meta.updatedAt("product", "p1"), 0);  // the stock write is no change of the product
    pull(SyncJson::array({sale("m1", 20, 15)}));
    EXPECT_EQ(stock(), 15);
    // The same id twice in one list moves stock once.
    pull(SyncJson::array({sale("m2", 15, 14), sale("m2", 15, 14)}));
    EXPECT_EQ(stock(), 14);
}

TEST_F(StockMovementPullTest, AProductFigureFromTheSamePullIsTrustedUnlessItShowsTheStockBefore) {
    setStock(20);  // the pulled figure equals the movement's stock before: not yet in it
    pull(SyncJson::array({sale("m1", 20, 15)}), {QStringLiteral("p1")});
    EXPECT_EQ(stock(), 15);

    setStock(10);  // the pulled figure holds the movement already
    pull(SyncJson::array({sale("m2", 15, 10)}), {QStringLiteral("p1")});
    EXPECT_EQ(stock(), 10);
}

TEST_F(StockMovementPullTest, MovementsOfUnknownProductsAndKindsAreStoredByTheirOwnRule) {
    SyncJson stranger = sale("m1", 5, 2);
    stranger["product_id"] = "not-here-before";
    pull(SyncJson::array({stranger, sale("m2", 20, 26, "recount")}));
    EXPECT_TRUE(holds("m1"));
    EXPECT_EQ(stock(), 26);  // an unknown kind moves stock by its own before and after
}

// A return's stock pulled back without its bill was listed as a second return; a purchase
// return's refund is money the reports count.
TEST_F(StockMovementPullTest, TheBillAndTheSuppliersRefundComeWithTheMovement) {
    SyncJson returned = sale("m1", 20, 22, "saleReturn");
    returned["bill_id"] = "bill-7";
    SyncJson sentBack = sale("m2", 22, 20, "purchaseReturn");
    sentBack["supplier_refund"] = 34.25;
    pull(SyncJson::array({returned, sentBack}));
    EXPECT_EQ(StowboxDatabase::stockMovementBox().get(stowbox::Key("m1"))->billId, "bill-7");
    EXPECT_EQ(StowboxDatabase::stockMovementBox().get(stowbox::Key("m2"))->supplierRefund, 34.25);
}

TEST_F(StockMovementPullTest, ADeletionRemovesTheMovementAndABadOneIsDroppedAlone) {
    pull(SyncJson::array({sale("m1", 20, 18)}));
    SyncJson bad = sale("bad", 18, 17);
    bad["quantity"] = "one";
    pull(SyncJson::array({SyncJson{{"id", "m1"}, {"is_deleted", true}, {"updated_at_ms", 600}}, bad,
                          sale("m3", 18, 17)}));
    EXPECT_FALSE(holds("m1"));
    EXPECT_FALSE(holds("bad"));
    EXPECT_TRUE(holds("m3"));
    EXPECT_EQ(stock(), 17);
    const std::shared_ptr<StockMovementModel> read = StowboxDatabase::stockMovementBox().get(stowbox::Key("m3"));
    EXPECT_EQ(read->createdAt, 500);  // no creation time: the stamp stands for it
}

}  // namespace
}  // namespace morvane
