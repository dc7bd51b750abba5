// The Reports screen as a route at "/reports" (this month for "?range=month") and as the body of
// the home page's Reports tab, over the app's own stores.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"
#include "features/order/presentation/reports/reports_page.h"

namespace morvane {

class BusinessProfileSettings;
class CategoryHelper;
class RootStateHolders;
class SyncMeta;

struct ReportRouteServices {
    RootStateHolders& holders;  // all outlive the routes
    BusinessProfileSettings& businessProfile;
    SyncMeta& syncMeta;
    CategoryHelper& categories;
    const Clock& clock;
    PageNavigation navigation;
    std::function<void(const Bill&)> openBill{};
    ReportExporting exporting{};
};

// A new Reports screen; `monthRange` opens it on this month.
std::function<QWidget*(bool monthRange)> reportsPageMaker(ReportRouteServices services);
std::vector<RouteDefinition> reportRoutes(ReportRouteServices services);

}  // namespace morvane
