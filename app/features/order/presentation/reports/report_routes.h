// The Reports screen as a route at "/reports" (this month for "?range=month") and as the body of
// the home page's Reports tab, over the app's own stores.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"
#include "features/order/presentation/reports/report_period_memory.h"
#include "features/order/presentation/reports/reports_page.h"

namespace morvane {

class BusinessProfileSettings;
class CategoryHelper;
class RootStateHolders;
class ServiceLocator;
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
    // Shared by every screen these services make: the route's and the home page's tab.
    std::shared_ptr<ReportPeriodMemory> period = std::make_shared<ReportPeriodMemory>();
};

// Where the Reports screen reads the shop's data: the repositories and stores of `locator`.
ReportSources programReportSources(ServiceLocator& locator, SyncMeta& syncMeta, const Clock& clock);

// A new Reports screen; `range` "month" opens it on this month, "today" on today, and anything
// else on the period a Reports screen showed last.
std::function<QWidget*(const QString& range)> reportsPageMaker(ReportRouteServices services);
std::vector<RouteDefinition> reportRoutes(ReportRouteServices services);

}  // namespace morvane
