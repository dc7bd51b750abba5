// The admin portal and the token numbers as routes under "/settings".
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class BusinessProfileSettings;

// "admin-portal" and "token"; `profile` outlives the routes.
std::vector<RouteDefinition> portalAndTokenRoutes(BusinessProfileSettings& profile,
                                                  PageNavigation navigation);

}  // namespace morvane
