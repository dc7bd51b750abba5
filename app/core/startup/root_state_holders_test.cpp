/*
 * Runs the holders on a service locator and a temporary database and watches their loads through
 * the stateChanged signals. The first test covers making on first read and the silent reload of
 * the shop. The second covers the order of a reload and what a closed screen cancels, with
 * processEvents() standing for the end of the frame.
 */
#include "core/startup/root_state_holders.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "core/app_services.h"
#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/bill_model.h"
#include "features/product/data/product_model.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// A reload before any read must make nothing, down to the repository behind the shop. The test
// itself does not run the event loop, so it sees just the immediate half of a reload.
TEST(RootStateHolders, AHolderIsMadeAndLoadedOnItsFirstReadAndOnlyMadeOnesReload) {
    test::TempShopDatabase database;
    AppServices services(nullptr);
    ServiceLocator locator;
    initServiceLocator(locator, services);
    RootStateHolders holders(locator);

    holders.reloadAppData(true);
    EXPECT_FALSE(holders.hasShopBloc());
    EXPECT_FALSE(locator.isBuilt<ShopRepository>());

    ShopBloc& shop = holders.shopBloc();
    EXPECT_EQ(&shop, &holders.shopBloc());
    // The first load is already done when shopBloc() returns; with nothing stored it yields a
    // default Shop.
    EXPECT_EQ(shop.state(), ShopState(ShopLoaded{Shop{}}));

    // Written before the signal is connected, so the count below holds the reload alone.
    ASSERT_TRUE(locator.get<ShopRepository>().updateShop(Shop{.name = "Kirana"}).has_value());
    int changes = 0;
    QObject::connect(&shop, &ShopBloc::stateChanged, [&] { ++changes; });
    holders.reloadAppData(true);
    // Silent: straight to the new shop, never through loading.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(std::get<ShopLoaded>(shop.state()).shop.name, "Kirana");
}

// A record more in each of the four lists, so each reload has something new to show.
void storeOneMoreOfEach(ServiceLocator& locator, int n) {
    // A new number gives new keys, such as "p1", "b1" and "m1"; a repeated one would overwrite the
    // records and leave a reload nothing new to show.
    const QString id = QString::number(n);
    StowboxDatabase::productBox().put(stowbox::Key(("p" + id).toStdString()),
                                      std::make_shared<ProductModel>(ProductModel::fromEntity(
                                          Product{.id = "p" + id, .name = "Tea " + id})));
    ASSERT_TRUE(locator.get<ShopRepository>().updateShop(Shop{.name = "Kirana " + id}).has_value());
    StowboxDatabase::billBox().put(stowbox::Key(("b" + id).toStdString()),
                                   std::make_shared<BillModel>(BillModel::fromEntity(
                                       Bill{.id = "b" + id, .billNo = "INV-" + id, .createdAt = QDateTime::currentDateTime()})));
    StowboxDatabase::stockMovementBox().put(
        stowbox::Key(("m" + id).toStdString()),
        std::make_shared<StockMovementModel>(StockMovementModel::fromEntity(
            StockMovement{.id = "m" + id, .productId = "p" + id, .createdAt = QDateTime::currentDateTime()})));
}

TEST(RootStateHolders, AReloadForAScreenSendsTheBillAndStockLoadsAfterTheFrameOnlyWhileTheScreenIsThere) {
    test::TempShopDatabase database;
    AppServices services(nullptr);
    ServiceLocator locator;
    initServiceLocator(locator, services);
    RootStateHolders holders(locator);
    std::vector<QString> loads;
    // Several changes in a row from one holder are noted once: products, products, shop becomes
    // products, shop. The list thus shows the order of the loads, not the number of states.
    const auto note = [&loads](const char* name) {
        return [&loads, name] {
            if (loads.empty() || loads.back() != QLatin1String(name)) loads.emplace_back(QLatin1String(name));
        };
    };
    // Reading the getters makes these four holders, without which the reload would pass them over.
    // The floor is not read and so has no entry.
    QObject::connect(&holders.productBloc(), &ProductBloc::stateChanged, note("products"));
    QObject::connect(&holders.shopBloc(), &ShopBloc::stateChanged, note("shop"));
    QObject::connect(&holders.orderBloc(), &OrderBloc::stateChanged, note("bills"));
    QObject::connect(&holders.inventoryBloc(), &InventoryBloc::stateChanged, note("stock"));

    struct Case {
        const char* name;
        bool screenCloses;
        std::vector<QString> after;
    };
    const Case cases[] = {
        {"the screen stays", false, {"products", "shop", "bills", "stock"}},
        {"the screen closes before the frame", true, {"products", "shop"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets work left from the first loads or the previous case finish, so that it is not noted
        // in this case.
        QCoreApplication::processEvents();
        storeOneMoreOfEach(locator, ++n);
        // Drops what was noted while draining the queue and storing the records.
        loads.clear();
        auto screen = std::make_unique<QWidget>();
        holders.reloadAppData(true, screen.get());
        // The event loop has not run since the reload, so both cases show the immediate half
        // alone.
        EXPECT_EQ(loads, (std::vector<QString>{"products", "shop"}));
        // Deleting the widget empties the QPointer held by the timer, which then returns early and
        // leaves the list at products and shop.
        if (c.screenCloses) screen.reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(loads, c.after);
    }
}

}  // namespace
}  // namespace morvane
