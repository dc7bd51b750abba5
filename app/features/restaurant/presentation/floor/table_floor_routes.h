// The table floor as a route: "/tables".
#pragma once

#include <functional>
#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class RestaurantStore;
class RootStateHolders;

struct TableFloorRouteServices {
    RootStateHolders& holders;  // both outlive the routes
    RestaurantStore& store;
    PageNavigation navigation;
    std::function<bool(const QString& location)> routeExists;
};

std::vector<RouteDefinition> tableFloorRoutes(TableFloorRouteServices services);

}  // namespace morvane
