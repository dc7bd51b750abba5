// A dish's bill voided at the first start after an update, while the worker's first walk of the
// recipe documents is still under way: the void waits for the walk with the screen thread free,
// writes nothing meanwhile, and once the walk hands its finds over puts the dish's ingredients
// back as a void after the walk does.
#include "features/order/presentation/widgets/bill_actions.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "core/auth/permission_service.h"
#include "core/data/walks_wait.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "tests/support/fake_clock.h"
#include "tests/support/held_recipe_walk.h"
#include "tests/support/recipe_test_kitchen.h"
#include "tests/support/sale_test_shop.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

TEST(BillVoidDuringRecipeWalkTest, TheVoidWaitsForTheWalkWithTheScreenThreadFreeAndPutsTheIngredientsBack) {
    test::TempShopDatabase database;  // the signed-in role
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    test::FakeClock clock;
    test::keepChaiKitchenOfTheLastVersion(folder.path(), clock, [](test::SaleTestShop& before) {
        before.add(before.stock().product(QStringLiteral("chai")), 2);
        before.complete();
        ASSERT_TRUE(before.state().lastCompletedBill);
    });
    test::RecipeTestKitchen kitchen{clock};
    kitchen.indexAtOpen = RecipeStore::IndexAtOpen::madeAfterWindow;
    test::SaleTestShop shop{folder.path(), nullptr,
                            [&](test::TempStowbox& box, test::StockTestShop& stock) { kitchen.open(box, stock); }};
    const auto stockOf = [&](const char* id) { return shop.stock().product(QString::fromLatin1(id)).stock; };
    ASSERT_EQ(stockOf("sugar"), 98);
    ASSERT_EQ(stockOf("milk"), 96);
    ASSERT_EQ(shop.bills().size(), 1);
    const Bill sold = shop.bills().front();
    ASSERT_TRUE(kitchen.store().indexMaking());
    test::HeldRecipeWalk walk;
    kitchen.store().indexMaking()->beginWalk(walk.finds());

    OrderBloc orders{shop.orders().repository(), clock};
    QWidget screen;
    BillActions actions({.permissions = PermissionService::instance(),
                         .requireManagerPin = [](QWidget*, QString) -> QCoro::Task<bool> { co_return true; },
                         .confirm = [](QWidget*, ConfirmRequest) -> QCoro::Task<bool> { co_return true; },
                         .orders = orders,
                         .reloadProducts = [] {},
                         .reloadStock = [] {},
                         .sale = shop.bloc(),
                         .untilVoidReadsStand = [&] { return afterWalks({kitchen.store().heldWait()}); }});
    test::StartedTask<bool> voiding(actions.voidBill(&screen, sold));
    ASSERT_FALSE(walk.heldTooLong()) << "the screen thread waited for the recipe documents' walk";
    QCoreApplication::processEvents();
    EXPECT_FALSE(voiding.done()) << "the void went on before the walk found the recipes";
    EXPECT_FALSE(shop.orders().bill(sold.id).isVoided);
    EXPECT_EQ(stockOf("sugar"), 98);
    EXPECT_EQ(stockOf("milk"), 96);

    walk.release(shop.stock().stowbox().lazyBox("recipe_docs"));
    EXPECT_TRUE(voiding.result());
    EXPECT_FALSE(orders.state().message) << orders.state().message->toStdString();
    EXPECT_TRUE(shop.orders().bill(sold.id).isVoided);
    EXPECT_EQ(stockOf("sugar"), 100);
    EXPECT_EQ(stockOf("milk"), 100);
    EXPECT_EQ(kitchen.store().postedMenuQty(sold.billNo, QStringLiteral("chai")), 0);
}

}  // namespace
}  // namespace morvane
