// The customer screens as routes: the list at "/customers" with its form ("add", "edit"), the
// payment ("collect") and a customer's ledger (":id").
#pragma once

#include <functional>
#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"
#include "features/order/domain/bill.h"

namespace morvane {

class Clock;
class FileExport;
class RootStateHolders;

struct CustomerRouteServices {
    RootStateHolders& holders;  // all outlive the routes
    const Clock& clock;
    FileExport& files;
    QString exportsFolder;  // where the customers' CSV export is written
    PageNavigation navigation;
    std::function<void(const Bill& bill)> openBill;  // the bill's preview
};

std::vector<RouteDefinition> customerRoutes(CustomerRouteServices services);

}  // namespace morvane
