/*
 * Builds the team and device routes, each without children. Pages are made when a route is built,
 * and those that can be refreshed get a new refresh callback over the shared state holders each
 * time.
 */
#include "features/settings/presentation/staff_routes.h"

#include "core/sync/pull_to_refresh.h"
#include "features/settings/presentation/pages/active_devices_page.h"
#include "features/settings/presentation/pages/staff_role_page.h"
#include "features/settings/presentation/pages/staff_users_page.h"

namespace morvane {

// `holders` and `businessProfile` are captured by reference and must outlive the returned routes;
// `navigation` is copied into each of them.
std::vector<RouteDefinition> staffRoutes(RootStateHolders& holders, const BusinessProfileSettings& businessProfile,
                                         PageNavigation navigation) {
    std::vector<RouteDefinition> routes;
    // The profile is handed on as const, so the page reads the shop's details through it but
    // cannot change them.
    routes.push_back({.path = QStringLiteral("staff-users"),
                      .build = [&holders, &businessProfile, navigation](const RouteState&) -> QWidget* {
                          return new StaffUsersPage({.businessProfile = businessProfile,
                                                     .refresh = appPullToRefresh(holders),
                                                     .navigation = navigation});
                      },
                      .children = {}});
    // Needs navigation alone, so this route depends on neither of the shared objects.
    routes.push_back({.path = QStringLiteral("staff-role"),
                      .build = [navigation](const RouteState&) -> QWidget* { return new StaffRolePage(navigation); },
                      .children = {}});
    routes.push_back({.path = QStringLiteral("devices"),
                      .build = [&holders, navigation](const RouteState&) -> QWidget* {
                          return new ActiveDevicesPage({.refresh = appPullToRefresh(holders), .navigation = navigation});
                      },
                      .children = {}});
    return routes;
}

}  // namespace morvane
