// The label screens as routes: the saved labels at "/products/labels", the sticker catalogue at
// "catalog" and the editor at "preview" under it, which takes a label or a product.
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class Clock;
class LabelPrintStore;
class RootStateHolders;

struct LabelPrintRouteServices {
    RootStateHolders& holders;  // all outlive the routes
    LabelPrintStore& store;
    const Clock& clock;
    PageNavigation navigation;
};

std::vector<RouteDefinition> labelPrintRoutes(LabelPrintRouteServices services);

}  // namespace morvane
