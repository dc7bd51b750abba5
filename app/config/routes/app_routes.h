// The app's router with the routes of every screen there is: the splash, the sign-in and sign-up
// flow and the set-up screens on the root navigator, the working screens in the shell.
#pragma once

#include <optional>

#include "config/routes/app_router_slot.h"
#include "core/utils/value_notifier.h"

namespace morvane {

class ActiveAccountWatcher;
class AppBootstrap;
class DesktopStartup;
class OpenShop;
class RootStateHolders;
struct AppServices;

struct AppRouteServices {
    // Everything here outlives the router.
    AppServices& services;
    RootStateHolders& holders;
    OpenShop& openShop;
    DesktopStartup& startup;
    AppBootstrap& bootstrap;
    ActiveAccountWatcher& accountWatcher;
    // How far the bills' look-ups made again after an update have come, for the home screen.
    ValueNotifier<std::optional<int>>* billLookupsPreparing = nullptr;
    // The same of the recipe index.
    ValueNotifier<std::optional<int>>* recipeRecordsPreparing = nullptr;
    // The same of the stock movements' index.
    ValueNotifier<std::optional<int>>* stockRecordsPreparing = nullptr;
};

inline const QString kFirstLocation = QStringLiteral("/splash");

// Builds the router in `slot` at the first location; the redirect chain runs before every
// navigation and again at every sign-in and sign-out. A second call throws std::logic_error.
AppRouter& configureAppRouter(AppRouterSlot& slot, const AppRouteServices& routeServices);

}  // namespace morvane
