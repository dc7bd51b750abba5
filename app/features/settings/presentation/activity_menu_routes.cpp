#include "features/settings/presentation/activity_menu_routes.h"

#include "features/settings/presentation/pages/activity_log_page.h"

namespace morvane {

std::vector<RouteDefinition> activityAndMenuRoutes(const ActivityLog& log, const Clock& clock,
                                                   const BusinessProfileSettings&, PageNavigation navigation) {
    std::vector<RouteDefinition> routes;
    routes.push_back({.path = QStringLiteral("activity-log"),
                      .build = [&log, &clock, navigation](const RouteState&) -> QWidget* {
                          return new ActivityLogPage({.log = log, .clock = clock, .navigation = navigation});
                      },
                      .children = {}});
    return routes;
}

}  // namespace morvane
