// The settings pages as routes for the app's router: the hub, the business setup and the backup.
#pragma once

#include <functional>
#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"
#include "features/settings/presentation/printer_routes.h"
#include "features/settings/presentation/widgets/switch_tile.h"

namespace morvane {

class ActivityLog;
class BusinessProfileSettings;
class Clock;
class RootStateHolders;
class TimerSource;

struct SettingsRouteServices {
    RootStateHolders& holders;  // everything outlives the routes
    BusinessProfileSettings& businessProfile;
    ActivityLog& activityLog;
    const Clock& clock;
    TimerSource& timers;  // the account deletion page's poll
    PageNavigation navigation;
    // Whether the app has a page for a location: the hub offers no entry that leads nowhere.
    std::function<bool(const QString& location)> routeExists;
    PrinterRouteServices printers;
};

// "/settings" with "business-setup", "backup", the printer pages, the look and key pages, the staff
// pages, the admin portal and the token numbers under it.
std::vector<RouteDefinition> settingsRoutes(SettingsRouteServices services);

// What the settings hub's switches read and write; a switch of the whole shop's is told to
// `profile` as a change for the other counters.
SwitchTileStores appSwitchStores(BusinessProfileSettings& profile);
// The GST-inclusive prices switch, the whole shop's.
void setGstInclusive(BusinessProfileSettings& profile, bool on);

}  // namespace morvane
