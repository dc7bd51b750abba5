// The pages the home dashboard opens of its own, as routes for the app's router: the
// notifications and the best sellers.
#pragma once

#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class BusinessProfileSettings;
class Clock;
class RootStateHolders;
class SyncMeta;

struct NotificationRouteServices {
    RootStateHolders& holders;  // everything outlives the routes
    BusinessProfileSettings& businessProfile;
    SyncMeta& syncMeta;
    const Clock& clock;
    PageNavigation navigation;
};

// "/notifications" and "/best-sellers". This desktop gets no push messages, so the push option
// stays off; clearing the notices also clears the app's toasts on the desktop.
std::vector<RouteDefinition> notificationRoutes(NotificationRouteServices services);

}  // namespace morvane
