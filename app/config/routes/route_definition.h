// The routes of the app as a tree of path patterns with the pages they build.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "config/routes/route_state.h"

namespace morvane {

struct RouteDefinition {
    // "/billing" at the top; relative below a parent ("checkout", "preview/:id"). A segment that
    // starts with ":" takes any one segment of the location, an empty one included.
    QString path;
    std::function<QWidget*(const RouteState&)> build;
    std::vector<RouteDefinition> children;
};

// One matched route of a location: the route and the state its page is built with.
struct RouteMatch {
    const RouteDefinition* route;
    RouteState state;
};

// The chain of routes from the top-level one down to the one that answers the whole location, or
// none. Routes are tried in the order they are listed, so "add" listed before ":id" wins.
std::optional<std::vector<RouteMatch>> matchLocation(const std::vector<RouteDefinition>& routes,
                                                     const RouteState& location);

}  // namespace morvane
