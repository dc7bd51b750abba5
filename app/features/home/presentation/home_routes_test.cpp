// The home page and the desktop shell as the app's router builds them: "/" opens the home page
// inside the shell, the shell follows the router's location, and the More menu offers only the
// modules the route table has a screen for.
#include "features/home/presentation/home_routes.h"

#include <QAbstractButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "config/routes/app_router_slot.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "core/window/desktop_fullscreen.h"
#include "features/home/presentation/pages/app_home_page.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/shop_screen_store.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Builds a real router on a table with one module, "/inventory", and shows its view in a window of
// 1440 by 900, wide enough for the desktop layout.
class HomeRoutesTest : public ::testing::Test {
protected:
    HomeRoutesTest() {
        test::needApplication();
        // Registered before the router is configured, because building the shell asks the holders
        // for the shop bloc.
        locator.registerFactory<ShopBloc>([this] { return std::make_unique<ShopBloc>(store.getShop, store.updateShop); });
        RouteTable routes;
        // The module goes in ahead of addHomeRoutes, which copies the table for its menus; added
        // afterwards, it would be missing from them.
        routes.shell.push_back({QStringLiteral("/inventory"), [](const RouteState&) {
                                    auto* page = new QWidget;
                                    page->setObjectName(QStringLiteral("inventoryPage"));
                                    return page;
                                },
                                {}});
        addHomeRoutes(routes, {.router = slot, .holders = holders, .businessProfile = profile, .fullscreen = fullscreen});
        slot.configure(std::move(routes), {}, nullptr, QStringLiteral("/"));
        window.resize(1440, 900);
        slot.router().view()->setParent(&window);
        slot.router().view()->resize(window.size());
        window.show();
        settle();
    }
    // Members are destroyed in reverse order, so the window goes before the slot, and a widget
    // deletes its children. Taking the view out first keeps the window from deleting what the
    // router still uses.
    ~HomeRoutesTest() override { slot.router().view()->setParent(nullptr); }

    void settle() {
        // Several passes let work queued by one pass run in the next. Deferred deletes are then
        // sent by hand, since processEvents leaves them waiting when no event loop is running.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QAbstractButton* entry(const char* key) { return window.findChild<QAbstractButton*>(QString::fromLatin1(key)); }
    // An entry that is not there counts as unlit.
    bool lit(const char* key) { return entry(key) && entry(key)->property("selected").toBool(); }

    // The order counts: the profile takes the store's clock, and the holders take the locator, so
    // each of those is declared ahead of its user.
    test::ShopScreenStore store;
    RestaurantModeSettings restaurantMode{StowboxDatabase::settingsBox()};
    BusinessProfileSettings profile{StowboxDatabase::settingsBox(), restaurantMode, store.clock};
    DesktopFullscreen fullscreen{StowboxDatabase::settingsBox(), nullptr};
    ServiceLocator locator;
    RootStateHolders holders{locator};
    AppRouterSlot slot;
    QWidget window;
};

TEST_F(HomeRoutesTest, TheHomePageOpensInsideTheShellWhichFollowsTheRoute) {
    auto* home = window.findChild<AppHomePage*>();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isVisible());
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("windowsDesktopShell")), nullptr);
    EXPECT_TRUE(lit("nav_home"));

    // The click goes to a new location, the router announces it, and the shell lights the entry
    // that the "tab" query names.
    QTest::mouseClick(entry("nav_reports"), Qt::LeftButton);
    settle();
    EXPECT_EQ(slot.router().currentState().uri, QStringLiteral("/?tab=reports"));
    EXPECT_TRUE(lit("nav_reports"));
    EXPECT_FALSE(lit("nav_home"));
    EXPECT_EQ(window.findChild<AppHomePage*>()->currentTab(), 2);
}

TEST_F(HomeRoutesTest, TheMenuOffersOnlyModulesWithAScreenAndOpensThemOverThePage) {
    EXPECT_EQ(entry("more_settings"), nullptr) << "no settings screen in this table";
    EXPECT_EQ(entry("more_low_stock"), nullptr);
    ASSERT_NE(entry("more_inventory"), nullptr);
    QTest::mouseClick(entry("more_inventory"), Qt::LeftButton);
    settle();
    // The module was pushed, not gone to, so the home page stays beneath it. The shell follows the
    // topmost route, which moves the light from Home to the module.
    EXPECT_EQ(slot.router().currentPath(), QStringLiteral("/inventory"));
    EXPECT_TRUE(slot.router().canPop()) << "pushed over the home page";
    EXPECT_TRUE(lit("more_inventory"));
    EXPECT_FALSE(lit("nav_home"));
}

}  // namespace
}  // namespace morvane
