// "activity-log" and "digital-menu" under "/settings": the audit trail of this device and the
// shop's public menu link, which the More menu opens (the hub opens the audit trail too).
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class ActivityLog;
class BusinessProfileSettings;
class Clock;

// Everything given outlives the routes.
std::vector<RouteDefinition> activityAndMenuRoutes(const ActivityLog& log, const Clock& clock,
                                                   const BusinessProfileSettings& businessProfile,
                                                   PageNavigation navigation);

}  // namespace morvane
