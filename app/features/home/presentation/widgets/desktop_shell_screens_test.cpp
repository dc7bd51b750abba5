// The desktop shell with the home page's More tab inside it at both desktop sizes, and the home
// page's narrow layout with its bottom bar, drawn into "home_screens" for a person to look at.
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/window/desktop_fullscreen.h"
#include "features/home/presentation/pages/app_home_page.h"
#include "features/home/presentation/widgets/windows_desktop_shell.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_app_lifecycle.h"
#include "tests/support/screen_png.h"
#include "tests/support/shop_screen_store.h"

namespace morvane {
namespace {

// Members are built in the order they are declared, not in the order they are used: profile takes
// restaurantMode and the store's clock, so both must stand before it.
struct HomeScreens {
    HomeScreens() {
        // The shop is stored before the load event is added, so the load has this name to find;
        // the test later expects it in the side navigation.
        store.store(Shop{.name = QStringLiteral("शर्मा किराना स्टोर")});
        store.bloc.add(LoadShopEvent{false});
    }
    MoreMenu menu() {
        return {.profile = profile, .publicMenuLinkSaved = {}, .routeExists = {}, .push = {}};
    }
    // The page comes back without a parent, so the caller has to give it an owner. The tab to show
    // travels inside the location, as in "/?tab=more".
    QWidget* page(const QString& location) {
        return new AppHomePage({.home = {},
                                .items = {},
                                .reports = {},
                                .printer = {},
                                .printerBlocked = {},
                                .menu = menu(),
                                .lifecycle = lifecycle,
                                .playDashboardChime = {},
                                .go = {},
                                .exitApp = {}},
                               RouteState::parse(location));
    }

    test::ShopScreenStore store;
    RestaurantModeSettings restaurantMode{StowboxDatabase::settingsBox()};
    BusinessProfileSettings profile{StowboxDatabase::settingsBox(), restaurantMode, store.clock};
    DesktopFullscreen fullscreen{StowboxDatabase::settingsBox(), nullptr};
    test::FakeAppLifecycle lifecycle;
};

TEST(DesktopShellScreens, TheShellAroundTheMoreTabAndTheNarrowHomePage) {
    test::AppThemeScope theme;
    const std::pair<QSize, const char*> sizes[] = {{{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}};
    for (const auto& [size, label] : sizes) {
        SCOPED_TRACE(label);
        // A fresh set for each size keeps one pass from affecting the next. It is declared before
        // the shell, so the shell goes first and never outlives the bloc and settings handed to
        // it.
        HomeScreens screens;
        // The flag is set before the page and the shell are built, so both start with it.
        screens.profile.setFlag({.kot = true});
        auto* navigator = new QStackedWidget;
        navigator->addWidget(screens.page(QStringLiteral("/?tab=more")));
        WindowsDesktopShell shell({.navigator = navigator,
                                   .menu = screens.menu(),
                                   .shop = screens.store.bloc,
                                   .fullscreen = screens.fullscreen,
                                   .openUrl = {},
                                   .go = {},
                                   .push = {},
                                   .clearActiveTable = {}});
        // The shell takes path and tab as two arguments, where the page parsed them from one
        // location; the two have to agree for the lit entry to match the page.
        shell.follow(QStringLiteral("/"), QStringLiteral("more"));
        test::saveScreenPng(shell, QStringLiteral("home_screens"), QString::fromLatin1(label) + QStringLiteral("_shell_more"),
                            size);
        EXPECT_EQ(shell.navigation()->shopName(), QStringLiteral("शर्मा किराना स्टोर"));
    }
    HomeScreens screens;
    // No stack adopts this page, so the pointer owns it, and being declared after the fixture it
    // is destroyed before it.
    std::unique_ptr<QWidget> narrow(screens.page(QStringLiteral("/?tab=more")));
    test::saveScreenPng(*narrow, QStringLiteral("home_screens"), QStringLiteral("800x1000_home_more"), {800, 1000});
    // The bar is looked up by object name after the page has been drawn at 800 wide, so this
    // checks the narrow layout as well as the saved picture.
    EXPECT_NE(narrow->findChild<QWidget*>(QStringLiteral("appBottomNav")), nullptr);
}

}  // namespace
}  // namespace morvane
