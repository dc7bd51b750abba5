// The settings pages of the shop's team and its devices: "staff-users", "staff-role" and "devices" under
// "/settings".
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class BusinessProfileSettings;
class RootStateHolders;

std::vector<RouteDefinition> staffRoutes(RootStateHolders& holders, const BusinessProfileSettings& businessProfile,
                                         PageNavigation navigation);

}  // namespace morvane
