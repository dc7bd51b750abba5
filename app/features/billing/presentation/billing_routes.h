// The billing screens as routes, for the app's router to register.
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class AppRouterSlot;
class BusinessProfileSettings;
class DesktopFullscreen;
class RootStateHolders;
class SyncMeta;
class SyncPullPhase;
class Clock;

struct BillingRouteServices {
    RootStateHolders& holders;  // everything outlives the routes
    BusinessProfileSettings& businessProfile;
    SyncMeta& syncMeta;
    const Clock& clock;
    AppRouterSlot& router;
    DesktopFullscreen& fullscreen;
    PageNavigation navigation;
    const SyncPullPhase* pullPhase = nullptr;  // the sync pull's section, for the counter's placeholders
};

// "/billing": the counter; "/billing/checkout": the checkout, whose saved bills open
// "/billing/preview/<id>"; "/billing/table-order": the order of the table open in the sale;
// "/billing/favourites": the quick items; "/scanner": one camera scan.
std::vector<RouteDefinition> billingRoutes(BillingRouteServices services);

}  // namespace morvane
