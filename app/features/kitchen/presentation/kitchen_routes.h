// The kitchen's screens as routes: "/kitchen".
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class RootStateHolders;

struct KitchenRouteServices {
    RootStateHolders& holders;  // outlives the routes
    PageNavigation navigation;
};

std::vector<RouteDefinition> kitchenRoutes(KitchenRouteServices services);

}  // namespace morvane
