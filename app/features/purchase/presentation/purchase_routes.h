// The buying side's screens as routes: the purchase history at "/purchases" and the purchase
// entry at "/purchases/new".
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class BusinessProfileSettings;
class Clock;
class RootStateHolders;

struct PurchaseRouteServices {
    RootStateHolders& holders;  // all outlive the routes
    BusinessProfileSettings& businessProfile;
    const Clock& clock;
    PageNavigation navigation;
};

std::vector<RouteDefinition> purchaseRoutes(PurchaseRouteServices services);

}  // namespace morvane
