// The catalogue's import and export screen as the route "/products/import-export".
#pragma once

#include <QString>

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class Clock;
class FileExport;
class RootStateHolders;

struct ProductRouteServices {
    RootStateHolders& holders;  // all outlive the routes
    FileExport& files;
    const Clock& clock;
    PageNavigation navigation;
};

std::vector<RouteDefinition> productRoutes(ProductRouteServices services);

}  // namespace morvane
