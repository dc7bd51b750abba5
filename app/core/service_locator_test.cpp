/*
 * Checks the registrations that initServiceLocator makes along with the locator's own rules:
 * building at the first look-up, one kept object per singleton type, a new object per factory
 * call, and a throw for an unregistered type. The tests that use the app's registrations open a
 * temporary database, make AppServices and then fill a local locator instead of sl(). Objects
 * looked up from one locator share their repositories, so a change made through one of them is
 * expected to show through another.
 */
#include "core/service_locator.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/app_services.h"
#include "features/billing/data/held_cart_store.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/expense/domain/expense_repository.h"
#include "features/inventory/data/inventory_repository_impl.h"
#include "features/order/domain/order_repository.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "tests/support/fake_recipe_sales.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

TEST(ServiceLocator, NothingIsBuiltUntilLookedUpThenSingletonsStayAndFactoriesMakeNewOnes) {
    test::TempShopDatabase database;
    // Declared before the locator and so destroyed after it, as initServiceLocator requires: the
    // registered objects may use the services until they go.
    AppServices services(nullptr);
    ServiceLocator locator;
    initServiceLocator(locator, services);
    EXPECT_FALSE(locator.isBuilt<ShopRepository>());
    EXPECT_FALSE(locator.isBuilt<GetShopUseCase>());

    const std::unique_ptr<ShopBloc> first = locator.create<ShopBloc>();
    const std::unique_ptr<ShopBloc> second = locator.create<ShopBloc>();
    // Both objects are alive here, so different addresses do mean two objects.
    EXPECT_NE(first.get(), second.get());
    // Nobody asked for the repository by name: making a ShopBloc looked it up and so built it,
    // while the unrelated ExpenseRepository below stays unbuilt.
    EXPECT_TRUE(locator.isBuilt<ShopRepository>());
    EXPECT_EQ(&locator.get<ShopRepository>(), &locator.get<ShopRepository>());
    EXPECT_FALSE(locator.isBuilt<ExpenseRepository>());

    // The state holder reads through the same repository every other caller gets.
    first->add(LoadShopEvent{});
    // The write goes to the repository and past both state holders, so the new name can reach
    // `second` only by its reading that same object.
    ASSERT_TRUE(locator.get<ShopRepository>().updateShop(Shop{.name = "Kirana"}).has_value());
    second->add(LoadShopEvent{});
    EXPECT_EQ(std::get<ShopLoaded>(second->state()).shop.name, "Kirana");
}

TEST(ServiceLocator, TheOrderListAndTheBillStoreWorkOverTheOneStockWriter) {
    test::TempShopDatabase database;
    AppServices services(nullptr);
    ServiceLocator locator;
    initServiceLocator(locator, services);
    test::FakeRecipeSales recipes;
    // Registering a type again overwrites its entry, so this stands in for the app's own stock
    // writer. It has to come before the first look-up: the new entry starts without an object and
    // would drop one already built, leaving references to it dangling.
    locator.registerLazySingleton<InventoryRepository, InventoryRepositoryImpl>([&] {
        return std::make_unique<InventoryRepositoryImpl>(
            StockBoxes::ofDatabase(), InventoryRepositoryImpl::Services{.syncMeta = services.syncMeta,
                                                                        .clock = services.clock,
                                                                        .activityLog = services.activityLog,
                                                                        .tracksStock = [] { return false; },
                                                                        .addNotice = [](const InboxNotice&) {},
                                                                        .scheduleSync = [] {},
                                                                        .recipes = recipes,
                                                                        .recipePoster = recipes});
    });
    const std::unique_ptr<OrderBloc> orders = locator.create<OrderBloc>();
    EXPECT_TRUE(locator.isBuilt<InventoryRepository>());

    OrderRepository& store = locator.get<OrderRepository>();
    const QString number = test::finish(store.nextBillNo()).value();
    EXPECT_TRUE(number.startsWith(QLatin1String("INV-"))) << "signed out, the device numbers its bills";
    ASSERT_TRUE(store.saveBill({.id = "b1", .billNo = number, .createdAt = QDateTime::currentDateTime(), .total = 10}));
    orders->add(LoadOrders{});
    // value(0) gives a default bill when the list is empty, so a missing bill fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(orders->state().bills.value(0).billNo, number);
}

TEST(ServiceLocator, TheOneSaleEngineSavesABillThroughTheBillStoreAndParksCarts) {
    test::TempShopDatabase database;
    AppServices services(nullptr);
    ServiceLocator locator;
    initServiceLocator(locator, services);
    BillingBloc& engine = locator.get<BillingBloc>();
    EXPECT_EQ(&engine, &locator.get<BillingBloc>());

    // Two at 30 make the total of 60 that is read back from the bill store below.
    engine.add(AddProductToCartEvent{.product = {.id = "custom-1", .name = "Gift wrap", .price = 30}, .quantity = 2});
    // Parked from the live cart before the bill is completed; the last check shows that completing
    // it leaves the held cart in place.
    ASSERT_TRUE(locator.get<HeldCartStore>().saveFromCart({}, {}, DiscountType::none, engine.state().cartItems, 0));
    engine.add(CompleteBillEvent{});
    // Saving goes on after add() returns, so the event loop runs until it ends, for 30 s at most.
    // That it ended does not say it worked: billCompleted is asserted before lastCompletedBill is
    // dereferenced.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.isSaving(); }, 30'000));
    ASSERT_TRUE(engine.state().billCompleted) << engine.state().error.value_or(QString()).toStdString();
    EXPECT_EQ(locator.get<OrderRepository>().getBillById(engine.state().lastCompletedBill->id).value().total, 60);
    EXPECT_TRUE(locator.get<HeldCartStore>().hasHeld());
}

TEST(ServiceLocator, ALookUpOfWhatWasNeverRegisteredIsRefused) {
    // Left unfilled, so both look-ups throw before any maker could be called.
    ServiceLocator locator;
    EXPECT_THROW(locator.get<ShopRepository>(), std::logic_error);
    EXPECT_THROW(locator.create<ShopBloc>(), std::logic_error);
}

}  // namespace
}  // namespace morvane
