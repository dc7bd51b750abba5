/*
 * Builds two childless routes whose pages are made anew on each call of their build function.
 * Navigation and the profile are fixed when the list is made, while the token store is looked up
 * in the service locator only when its page is built, so it need not be registered earlier.
 */
#include "features/settings/presentation/portal_token_routes.h"

#include "core/service_locator.h"
#include "features/restaurant/data/token_settings_store.h"
#include "features/settings/presentation/pages/admin_portal_page.h"
#include "features/settings/presentation/pages/token_settings_page.h"

namespace morvane {

std::vector<RouteDefinition> portalAndTokenRoutes(BusinessProfileSettings& profile,
                                                  PageNavigation navigation) {
    std::vector<RouteDefinition> routes;
    routes.push_back({.path = QStringLiteral("admin-portal"),
                      .build = [navigation](const RouteState&) -> QWidget* {
                          return new AdminPortalPage({.navigation = navigation});
                      },
                      .children = {}});
    // `profile` is captured by reference and `navigation` by copy, so only the profile has to
    // outlive the route.
    routes.push_back({.path = QStringLiteral("token"),
                      .build = [&profile, navigation](const RouteState&) -> QWidget* {
                          return new TokenSettingsPage({.profile = profile,
                                                        .store = sl().get<TokenSettingsStore>(),
                                                        .navigation = navigation});
                      },
                      .children = {}});
    return routes;
}

}  // namespace morvane
