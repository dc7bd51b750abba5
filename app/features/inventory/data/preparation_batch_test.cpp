// A preparation batch takes its ingredients out and puts the prepared item in as a lot of its
// own, all or nothing.
#include "features/inventory/data/inventory_repository_impl.h"

#include <gtest/gtest.h>

#include "core/activity/activity_entry.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

class PreparationBatchTest : public ::testing::Test {
protected:
    PreparationBatchTest() {
        shop.store(test::StockTestShop::productOf("gravy", 5, 20));
        Product onion = test::StockTestShop::productOf("onion", 3, 30);
        onion.unit = "kg";
        shop.store(onion);
        shop.store(test::StockTestShop::productOf("oil", 2, 100));
    }

    // The batch number, the expiry and the unit cost of 30 are the same for every batch, so a case
    // varies only the ingredients, the quantity and the item.
    std::expected<void, Failure> prepare(const QList<PreparationIngredient>& ingredients, double quantity = 5,
                                         const char* item = "gravy") {
        return shop.repository().postPreparationBatch("PB-3", expiry, item, ingredients, quantity, 30);
    }

    test::StockTestShop shop;
    // Declared after the shop because it reads the shop's clock as it is initialised.
    const QDateTime expiry = QDateTime::fromMSecsSinceEpoch(shop.clock.nowMs()).addDays(3);
};

TEST_F(PreparationBatchTest, ARefusedBatchWritesNothing) {
    struct Case {
        const char* name;
        QList<PreparationIngredient> ingredients;
        double quantity;
        const char* item;
        const char* message;
    };
    // The cases run against one shop, so each expects the full opening stock: a refused batch that
    // had taken any onion would change the 3.0 kg named by a later case. In the last case each
    // onion line of 2 fits the 3 in stock and only their sum of 4 does not, so the need must be
    // added up by product before it is checked.
    const Case cases[] = {
        {"nothing prepared", {{"onion", 1, 30}}, 0, "gravy", "Quantity must be greater than 0"},
        {"no such item", {{"onion", 1, 30}}, 5, "soup", "Preparation item was not found"},
        {"an ingredient without quantity", {{"onion", 1, 30}, {"oil", 0, 100}}, 5, "gravy",
         "Quantity must be greater than 0"},
        {"no such ingredient", {{"salt", 1, 30}}, 5, "gravy", "Ingredient was not found"},
        {"an ingredient short", {{"onion", 3.5, 30}}, 5, "gravy", "Only 3.0 kg left for onion"},
        {"an ingredient listed twice, short only together", {{"onion", 2, 30}, {"oil", 1, 100}, {"onion", 2, 30}}, 5,
         "gravy", "Only 3.0 kg left for onion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepared = prepare(c.ingredients, c.quantity, c.item);
        // Stops the test here, as error() may not be read from a result that holds a value.
        ASSERT_FALSE(prepared.has_value());
        EXPECT_EQ(prepared.error().message, c.message);
    }
    EXPECT_TRUE(shop.movements().isEmpty());
    EXPECT_EQ(shop.product("onion").stock, 3);
    EXPECT_EQ(shop.product("gravy").stock, 5);
}

TEST_F(PreparationBatchTest, ABatchTakesItsIngredientsAndComesInAsALotWithItsNumberAndExpiry) {
    // The onion lines add up to 2 + 1 = 3, exactly the stock, so a batch may use an ingredient up
    // to the last of it.
    ASSERT_TRUE(prepare({{"onion", 2, 30}, {"oil", 0.5, 100}, {"onion", 1, 30}}).has_value());
    EXPECT_EQ(shop.product("onion").stock, 0);
    EXPECT_EQ(shop.product("oil").stock, 1.5);

    const Product gravy = shop.product("gravy");
    EXPECT_EQ(gravy.stock, 10);
    // The incoming cost is the 30 passed to the batch, not one worked out from the ingredients: 3
    // x 30 + 0.5 x 100 = 140 would give (100 + 140) / 10 = 24.
    EXPECT_EQ(gravy.purchasePrice, 25);  // (20 x 5 + 30 x 5) / 10
    const QList<StockLot> lots = shop.lots("gravy");
    // Only the batch has a lot; the 5 in stock before it are not listed as one.
    ASSERT_EQ(lots.size(), 1);
    EXPECT_EQ(lots[0].batchNo, "PB-3");
    EXPECT_EQ(lots[0].expiry, expiry);
    EXPECT_EQ(lots[0].source, "IN");
    EXPECT_EQ(lots[0].qty, 5);

    QStringList notes;
    for (const StockMovement& movement : shop.movements()) {
        EXPECT_EQ(movement.referenceNo, "PB-3");
        notes.append(movement.typeName() + u' ' + movement.productId + u' ' + movement.note);
    }
    // Sorted so that the check does not rest on the order the movements are listed in. Onion
    // appears twice, as each ingredient line keeps a movement of its own.
    notes.sort();
    EXPECT_EQ(notes, QStringList({"stockIn gravy Preparation batch PB-3", "stockOut oil Ingredient recipe batch PB-3",
                                  "stockOut onion Ingredient recipe batch PB-3",
                                  "stockOut onion Ingredient recipe batch PB-3"}));
    for (const ActivityEntry& entry : shop.activityLog().load()) EXPECT_EQ(entry.action, "out_of_stock");
    // One request for the whole batch, not one for each of its four movements.
    EXPECT_EQ(shop.syncRequests, 1);
}

}  // namespace
}  // namespace morvane
