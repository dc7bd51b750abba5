// The expense screens as routes: the list at "/expenses" with its form at "add" and "edit".
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class Clock;
class RootStateHolders;

struct ExpenseRouteServices {
    RootStateHolders& holders;  // both outlive the routes
    const Clock& clock;
    PageNavigation navigation;
};

std::vector<RouteDefinition> expenseRoutes(ExpenseRouteServices services);

}  // namespace morvane
