// The buying side's screens as routes: the purchase history at "/purchases" with the purchase
// entry at "/purchases/new", and the suppliers at "/suppliers" with their form ("add", "edit"),
// account (":id") and payment ("collect").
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
