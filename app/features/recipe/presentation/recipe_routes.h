// The recipe screens as routes: the home at "/recipes" and the screens it opens below it.
#pragma once

#include <functional>
#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class Clock;
class RecipeStore;

struct RecipeRouteServices {
    RecipeStore& store;  // both outlive the routes
    const Clock& clock;
    PageNavigation navigation;
    std::function<bool(const QString&)> routeExists;
};

std::vector<RouteDefinition> recipeRoutes(RecipeRouteServices services);

}  // namespace morvane
