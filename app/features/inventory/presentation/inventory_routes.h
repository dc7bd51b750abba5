// The stock screens as routes: the hub at "/inventory" with its history and movement forms, and
// the low-stock list at "/products/low-stock".
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class BusinessProfileSettings;
class Clock;
class RootStateHolders;

struct InventoryRouteServices {
    RootStateHolders& holders;  // all outlive the routes
    BusinessProfileSettings& businessProfile;
    const Clock& clock;
    PageNavigation navigation;
};

std::vector<RouteDefinition> inventoryRoutes(InventoryRouteServices services);

}  // namespace morvane
