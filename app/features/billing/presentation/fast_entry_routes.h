// The fast-entry counter as a route, for the app's router to register.
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "features/billing/presentation/billing_routes.h"

namespace morvane {

// "/billing/fast". No restaurant engine runs in this version, so the page sends no kitchen
// tickets and says so.
std::vector<RouteDefinition> fastEntryRoutes(BillingRouteServices services);

}  // namespace morvane
