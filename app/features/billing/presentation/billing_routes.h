// The billing screens as routes, for the app's router to register.
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class AppRouterSlot;
class BusinessProfileSettings;
class RootStateHolders;
class SyncMeta;
class Clock;

struct BillingRouteServices {
    RootStateHolders& holders;  // everything outlives the routes
    BusinessProfileSettings& businessProfile;
    SyncMeta& syncMeta;
    const Clock& clock;
    AppRouterSlot& router;
    PageNavigation navigation;
};

// "/billing/checkout": the checkout. Its saved bills open "/billing/preview/<id>".
std::vector<RouteDefinition> billingRoutes(BillingRouteServices services);

}  // namespace morvane
