#include "core/startup/root_state_holders.h"

#include <gtest/gtest.h>

#include "core/app_services.h"
#include "core/service_locator.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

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
    EXPECT_EQ(shop.state(), ShopState(ShopLoaded{Shop{}}));

    ASSERT_TRUE(locator.get<ShopRepository>().updateShop(Shop{.name = "Kirana"}).has_value());
    int changes = 0;
    QObject::connect(&shop, &ShopBloc::stateChanged, [&] { ++changes; });
    holders.reloadAppData(true);
    // Silent: straight to the new shop, never through loading.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(std::get<ShopLoaded>(shop.state()).shop.name, "Kirana");
}

}  // namespace
}  // namespace morvane
