// "qr-orders" under the settings: the counter's page of guests' QR orders.
#pragma once

#include "core/navigation/page_navigation.h"
#include "config/routes/route_definition.h"

namespace morvane {

class RootStateHolders;

// `holders` outlives the route.
RouteDefinition qrOrdersRoute(RootStateHolders& holders, PageNavigation navigation);

}  // namespace morvane
