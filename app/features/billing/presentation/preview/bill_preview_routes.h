// The bill preview's routes: "/billing/preview/<id>" and "/billing/preview?id=<id>".
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class AppRouterSlot;
class BusinessProfileSettings;
class Clock;
class RootStateHolders;

struct BillPreviewRouteServices {
    RootStateHolders& holders;  // everything outlives the routes
    BusinessProfileSettings& businessProfile;
    const Clock& clock;
    AppRouterSlot& router;
    PageNavigation navigation;
};

std::vector<RouteDefinition> billPreviewRoutes(BillPreviewRouteServices services);

}  // namespace morvane
