// The shop's own screens as routes, for the app's router to register.
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class BusinessProfileSettings;
class RootStateHolders;

struct ShopRouteServices {
    RootStateHolders& holders;  // both outlive the routes
    const BusinessProfileSettings& businessProfile;
    PageNavigation navigation;
};

// "/shop": the shop details screen.
std::vector<RouteDefinition> shopRoutes(ShopRouteServices services);

}  // namespace morvane
