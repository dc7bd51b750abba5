// The buying side's screens as routes: the purchase entry at "/purchases/new".
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class BusinessProfileSettings;
class Clock;

struct PurchaseRouteServices {
    BusinessProfileSettings& businessProfile;  // both outlive the routes
    const Clock& clock;
    PageNavigation navigation;
};

std::vector<RouteDefinition> purchaseRoutes(PurchaseRouteServices services);

}  // namespace morvane
