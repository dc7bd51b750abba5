// The home page at "/" and the desktop shell around the working screens, for the app's router.
#pragma once

#include <QWidget>

#include <functional>

#include "config/routes/app_router.h"

namespace morvane {

class AppRouterSlot;
class BusinessProfileSettings;
class DesktopFullscreen;
class RootStateHolders;

struct HomeRouteServices {
    // Everything here outlives the router.
    AppRouterSlot& router;
    RootStateHolders& holders;
    BusinessProfileSettings& businessProfile;
    DesktopFullscreen& fullscreen;
    // The bodies of the home page's tabs that other screens provide; absent ones say this
    // version has no such screen.
    std::function<QWidget*()> homeDashboard{};
    std::function<QWidget*()> items{};
    std::function<QWidget*()> reports{};
    std::function<QWidget*()> printer{};
    std::function<QWidget*()> printerBlocked{};
};

// Adds "/" to the shell's routes and the desktop shell around them. Called last, once every other
// route is in `routes`: the More menu offers only the modules the table has a screen for.
void addHomeRoutes(RouteTable& routes, HomeRouteServices services);

}  // namespace morvane
