// The fast-entry counter as a route, for the app's router to register.
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class AppRouterSlot;
class BusinessProfileSettings;
class Clock;
class RootStateHolders;
class SyncMeta;

struct FastEntryRouteServices {
    RootStateHolders& holders;  // everything outlives the routes
    BusinessProfileSettings& businessProfile;
    SyncMeta& syncMeta;
    const Clock& clock;
    AppRouterSlot& router;
    PageNavigation navigation;
};

// "/billing/fast". No restaurant engine runs in this version, so the page sends no kitchen
// tickets and says so.
std::vector<RouteDefinition> fastEntryRoutes(FastEntryRouteServices services);

}  // namespace morvane
