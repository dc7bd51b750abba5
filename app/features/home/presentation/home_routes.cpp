/*
 * Puts the home page at "/" and the desktop shell around the shell routes into the app's route
 * table. Both menus, the page's and the shell's, ask a copy of the table taken just before "/" is
 * added, so the other routes must be in it by then. The two builders run later, when the router
 * needs the widgets, and they navigate through the slot. Once the slot is configured, the shell
 * follows the router's location by signal.
 */
#include "features/home/presentation/home_routes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTimer>

#include <memory>

#include "config/routes/app_router_slot.h"
#include "core/auth/platform/qt_app_lifecycle.h"
#include "core/business/public_menu_link.h"
#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/sound/pos_sound_service.h"
#include "core/startup/root_state_holders.h"
#include "core/sync/pull_to_refresh.h"
#include "features/home/presentation/pages/app_home_page.h"
#include "features/home/presentation/widgets/windows_desktop_shell.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"

namespace morvane {
namespace {

// One lifecycle object, made at first use, serves each home page built. It lives until the program
// ends, so a page's destructor can still unregister from it.
QtAppLifecycle& appLifecycle() {
    static QtAppLifecycle lifecycle;
    return lifecycle;
}

// The functions capture the router itself and not `s`, which is only borrowed for this call. The
// saved link is looked up at each question, so a link saved later is seen by a menu already built.
MoreMenu moreMenu(const HomeRouteServices& s, std::function<bool(const QString&)> routeExists) {
    AppRouterSlot& router = s.router;
    return {
        .profile = s.businessProfile,
        .publicMenuLinkSaved = [] { return PublicMenuLink(StowboxDatabase::settingsBox()).hasLink(); },
        .routeExists = std::move(routeExists),
        .push = [&router](const QString& route) { router.push(route); },
        .refresh = appPullToRefresh(s.holders),
    };
}

}  // namespace

void addHomeRoutes(RouteTable& routes, HomeRouteServices s) {
    // Every route but the home page's own, whose page holds this look-up (no module opens "/").
    auto table = std::make_shared<RouteTable>();
    // The copy must come before "/" is pushed: the home route's builder holds the look-up and the
    // look-up holds the table, so a copy with that route in it would own itself and never be
    // freed. The shell builder is left out for the same reason.
    table->shell = routes.shell;
    table->topLevel = routes.topLevel;
    const auto routeExists = [table](const QString& location) { return routeTableHas(*table, location); };
    AppRouterSlot& router = s.router;
    routes.shell.push_back({
        .path = QStringLiteral("/"),
        .build = [s, routeExists, &router](const RouteState& state) -> QWidget* {
            return new AppHomePage(
                {
                    .home = s.homeDashboard,
                    .items = s.items,
                    .reports = s.reports,
                    .printer = s.printer,
                    .printerBlocked = s.printerBlocked,
                    .menu = moreMenu(s, routeExists),
                    .lifecycle = appLifecycle(),
                    .playDashboardChime = [] { PosSoundService::instance().playDashboardChime(); },
                    .go = [&router](const QString& location) { router.go(location); },
                    .exitApp = [] { QApplication::closeAllWindows(); },
                },
                state);
        },
        .children = {},
    });

    routes.buildShell = [s, routeExists, &router](QWidget* navigator) -> QWidget* {
        auto* shell = new WindowsDesktopShell({
            .navigator = navigator,
            .menu = moreMenu(s, routeExists),
            .shop = s.holders.shopBloc(),
            .fullscreen = s.fullscreen,
            .openUrl = [](const QUrl& link) { QDesktopServices::openUrl(link); },
            .go = [&router](const QString& location) { router.go(location); },
            .push = [&router](const QString& location) { router.push(location); },
            .clearActiveTable = [] { sl().get<TableOrderBridge>().clearActive(); },
        });
        // The shell can be made while the router is still being built, before it can be reached.
        const auto followRouter = [shell, &router] {
            AppRouter& navigation = router.router();
            const auto follow = [shell, &navigation] {
                const RouteState& top = navigation.currentState();
                shell->follow(top.path, top.queryParameter(QStringLiteral("tab")));
            };
            // With the shell as the receiver, the connection ends when the shell is destroyed.
            QObject::connect(&navigation, &AppRouter::locationChanged, shell, follow);
            // The signal tells only of later changes, so the present location is applied once by
            // hand.
            follow();
        };
        if (router.isConfigured()) {
            followRouter();
        } else {
            // Waits for the next turn of the event loop. The slot has to be configured by then, as
            // followRouter does not ask again; the call is dropped if the shell is destroyed
            // first.
            QTimer::singleShot(0, shell, followRouter);
        }
        return shell;
    };
}

}  // namespace morvane
