// A dish sold at the first start after an update, while the worker's first walk of the recipe
// documents is still under way: neither the adds nor the save hold the screen thread for the walk,
// the save goes on once the walk hands its finds over, and the bill takes the dish's ingredients
// out as a sale after the walk does.
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/data/walks_wait.h"
#include "tests/support/fake_clock.h"
#include "tests/support/held_recipe_walk.h"
#include "tests/support/recipe_test_kitchen.h"
#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

TEST(BillingSaleDuringRecipeWalkTest, TheSaveWaitsForTheWalkWithTheScreenThreadFreeAndTakesTheIngredientsOut) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    test::FakeClock clock;
    test::keepChaiKitchenOfTheLastVersion(folder.path(), clock);
    test::RecipeTestKitchen kitchen{clock};
    kitchen.indexAtOpen = RecipeStore::IndexAtOpen::madeAfterWindow;
    test::SaleTestShop shop{folder.path(), nullptr,
                            [&](test::TempStowbox& box, test::StockTestShop& stock) { kitchen.open(box, stock); }};
    const std::shared_ptr<RecipeStore::Making> making = kitchen.store().indexMaking();
    ASSERT_TRUE(making);
    test::HeldRecipeWalk walk;
    making->beginWalk(walk.finds());
    shop.untilSaleReadsStand = [&] { return afterWalks({waitForFinds(making->finds)}); };
    const auto stockOf = [&](const char* id) { return shop.stock().product(QString::fromLatin1(id)).stock; };

    const Product chai = shop.stock().product(QStringLiteral("chai"));
    shop.add(chai, 2);
    shop.bloc().add(CompleteBillEvent{});
    ASSERT_FALSE(walk.heldTooLong()) << "the screen thread waited for the recipe documents' walk";
    ASSERT_FALSE(shop.state().error) << shop.state().error->toStdString();
    ASSERT_EQ(shop.state().cartItems.size(), 1) << "the dish was refused while its recipe was not yet found";
    QCoreApplication::processEvents();
    EXPECT_TRUE(shop.bloc().isSaving());
    EXPECT_TRUE(shop.state().isSaving);
    EXPECT_FALSE(shop.state().lastCompletedBill);
    EXPECT_EQ(stockOf("sugar"), 100) << "the save read the recipes before the walk found them";

    walk.release(shop.stock().stowbox().lazyBox("recipe_docs"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shop.bloc().isSaving(); }, 20'000));
    ASSERT_FALSE(shop.state().error) << shop.state().error->toStdString();
    ASSERT_TRUE(shop.state().lastCompletedBill);
    const Bill bill = *shop.state().lastCompletedBill;
    EXPECT_EQ(bill.total, 60);
    EXPECT_EQ(stockOf("sugar"), 98);
    EXPECT_EQ(stockOf("milk"), 96);
    EXPECT_EQ(stockOf("chai"), -2);  // as a sale after the walk leaves the dish's own count
    EXPECT_EQ(kitchen.store().postedMenuQty(bill.billNo, chai.id), 2);
    EXPECT_TRUE(kitchen.store().indexMaking()) << "the sale made the index at once";
}

}  // namespace
}  // namespace morvane
