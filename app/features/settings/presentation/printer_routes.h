// The printer and look-and-keys pages as routes of the app's router, and the printer desk as the
// home screen's Printer tab shows it.
#pragma once

#include <QStringList>
#include <QWidget>

#include <any>
#include <functional>
#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class BusinessProfileSettings;
class RootStateHolders;

struct PrinterRouteServices {
    RootStateHolders& holders;  // everything outlives the routes
    BusinessProfileSettings& businessProfile;
    PageNavigation navigation;
    std::function<QStringList()> categories;  // the shop's, for a kitchen printer's chips
    // Closes the page on top with a result for the page that opened it.
    std::function<void(std::any result)> popWith;
};

// The desk over the program's printing; for a login with the printer right.
QWidget* makePrinterDesk(const PrinterRouteServices& services);
// What a login without the printer right sees in place of any printer screen.
QWidget* makePrinterBlockedPage(const PrinterRouteServices& services);

// "printer" (with "edit" under it), "shortcuts", "sound-box", "app-color" and "language", under
// "/settings".
std::vector<RouteDefinition> printerAndLookRoutes(PrinterRouteServices services);

}  // namespace morvane
