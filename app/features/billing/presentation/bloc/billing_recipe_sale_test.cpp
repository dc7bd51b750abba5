// A recipe dish at the counter, with the real recipe side: saving the bill takes the dish's
// ingredients out, editing it moves only the difference, and voiding it puts everything back; the
// dish's sales follow the bill; and how often a save waits for the disk.
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>

#include "core/activity/activity_log.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recipe_test_kitchen.h"
#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

class BillingRecipeSaleTest : public ::testing::Test {
protected:
    BillingRecipeSaleTest() {
        tea = shop.stored(QStringLiteral("tea"), 10, 50);
        chai = shop.stored(QStringLiteral("chai"), 0, 30);
        shop.stored(QStringLiteral("sugar"), 100);
        shop.stored(QStringLiteral("milk"), 100);
        kitchen.addRecipe(QStringLiteral("r-chai"), chai.id,
                          {{.ingredientId = "sugar", .quantity = 1, .unit = "pcs"},
                           {.ingredientId = "milk", .quantity = 2, .unit = "pcs"}});
    }
    double stockOf(const char* id) { return shop.stock().product(QString::fromLatin1(id)).stock; }

    test::FakeClock clock;
    test::RecipeTestKitchen kitchen{clock};
    // Counts the save's waits for the disk.
    std::shared_ptr<stowbox::FaultInjectingFileSystem> disk =
        std::make_shared<stowbox::FaultInjectingFileSystem>();
    test::SaleTestShop shop{
        {}, disk, [this](test::TempStowbox& box, test::StockTestShop& stock) { kitchen.open(box, stock); }};
    Product tea;
    Product chai;
};

TEST_F(BillingRecipeSaleTest, ADishSoldTakesItsIngredientsOutAnEditMovesTheDifferenceAndTheVoidPutsThemBack) {
    shop.add(chai, 2);
    shop.add(tea, 1);
    shop.complete();
    ASSERT_FALSE(shop.state().error) << shop.state().error->toStdString();
    const Bill bill = *shop.state().lastCompletedBill;
    EXPECT_EQ(stockOf("sugar"), 98);
    EXPECT_EQ(stockOf("milk"), 96);
    EXPECT_EQ(stockOf("tea"), 9);
    shop.bloc().add(ClearCartEvent{});

    shop.bloc().add(LoadBillForEditEvent{bill});
    shop.bloc().add(UpdateQuantityEvent{chai.id, 3});
    shop.complete();
    ASSERT_FALSE(shop.state().error) << shop.state().error->toStdString();
    EXPECT_EQ(stockOf("sugar"), 97);
    EXPECT_EQ(stockOf("milk"), 94);
    EXPECT_EQ(kitchen.store().postedMenuQty(bill.billNo, chai.id), 3);
    // What the menu report weighs the dish's food cost against.
    EXPECT_EQ(shop.orders().repository().listPriceSales().value().value(chai.id),
              (ListPriceSale{.quantity = 3, .revenue = 90}));

    ASSERT_TRUE(shop.orders().repository().voidBill(bill.id));
    EXPECT_EQ(stockOf("sugar"), 100);
    EXPECT_EQ(stockOf("milk"), 100);
    EXPECT_EQ(stockOf("tea"), 10);
    EXPECT_EQ(kitchen.store().postedMenuQty(bill.billNo, chai.id), 0);
    EXPECT_FALSE(shop.orders().repository().listPriceSales().value().contains(chai.id));
}

// A bill's plain lines and each of its dishes' ingredients are one stock change after another,
// and all of them reach the disk in the save's own flush: a bill of dishes waits for the disk no
// more often than a bill of plain lines.
TEST_F(BillingRecipeSaleTest, ABillOfDishesWaitsForTheDiskAsOftenAsABillOfPlainLines) {
    const Product lassi = shop.stored(QStringLiteral("lassi"), 0, 40);
    kitchen.addRecipe(QStringLiteral("r-lassi"), lassi.id,
                      {{.ingredientId = "milk", .quantity = 3, .unit = "pcs"}});
    const auto syncsOfSale = [&](const std::function<void()>& fillCart) {
        fillCart();
        const std::size_t before = disk->count(stowbox::FaultInjectingFileSystem::Operation::Sync);
        shop.complete();
        EXPECT_FALSE(shop.state().error) << shop.state().error->toStdString();
        shop.bloc().add(ClearCartEvent{});
        return disk->count(stowbox::FaultInjectingFileSystem::Operation::Sync) - before;
    };
    // The first save after the shop opened also syncs once each box file it found.
    syncsOfSale([&] { shop.add(tea, 1); });

    const std::size_t plain = syncsOfSale([&] { shop.add(tea, 2); });
    const std::size_t dishes = syncsOfSale([&] {
        shop.add(tea, 1);
        shop.add(chai, 2);
        shop.add(lassi, 1);
    });
    EXPECT_EQ(plain, 1u) << "the save waits for the disk once";
    EXPECT_EQ(dishes, plain);
    EXPECT_EQ(stockOf("tea"), 6);
    EXPECT_EQ(stockOf("sugar"), 98);
    EXPECT_EQ(stockOf("milk"), 93);
}

// The bill's line in the activity log is written with the bill and made durable by the save's own
// commit: the turn after the sale asks nothing more of the disk.
TEST_F(BillingRecipeSaleTest, TheBillsActivityLineGoesWithTheSavesOwnCommit) {
    // The first save after the shop opened also syncs once each box file it found.
    shop.add(tea, 1);
    shop.complete();
    shop.bloc().add(ClearCartEvent{});
    QCoreApplication::processEvents();

    shop.add(tea, 2);
    shop.complete();
    ASSERT_FALSE(shop.state().error) << shop.state().error->toStdString();
    const std::size_t before = disk->count(stowbox::FaultInjectingFileSystem::Operation::Sync);
    QCoreApplication::processEvents();
    EXPECT_EQ(disk->count(stowbox::FaultInjectingFileSystem::Operation::Sync), before);
    const QList<ActivityEntry> trail = shop.stock().activityLog().load();
    ASSERT_EQ(trail.size(), 2);
    EXPECT_EQ(trail.first().summary, "Bill " + shop.state().lastCompletedBill->billNo + " · ₹100.00");
}

}  // namespace
}  // namespace morvane
