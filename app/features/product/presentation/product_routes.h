// The catalogue's screens under "/products": import and export, and the menu photo scan.
#pragma once

#include <QString>

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class BusinessProfileSettings;
class Clock;
class FileExport;
class RootStateHolders;

struct ProductRouteServices {
    RootStateHolders& holders;  // all outlive the routes
    BusinessProfileSettings& businessProfile;
    FileExport& files;
    const Clock& clock;
    PageNavigation navigation;
};

std::vector<RouteDefinition> productRoutes(ProductRouteServices services);

}  // namespace morvane
