// The catalogue's screens under "/products": the items list with its add and edit forms, the
// group pages, import and export, and the menu photo scan; and the home screen's Items tab.
#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"

namespace morvane {

class BusinessProfileSettings;
class CatalogGroupsStore;
class CategoryHelper;
class Clock;
class FileExport;
class PosStockPolicy;
class RootStateHolders;
class SyncPullPhase;

struct ProductRouteServices {
    RootStateHolders& holders;  // all outlive the routes
    BusinessProfileSettings& businessProfile;
    FileExport& files;
    QString exportsFolder;  // where the catalogue's CSV export is written
    const Clock& clock;
    PageNavigation navigation;
    CategoryHelper& categories;
    CatalogGroupsStore& catalogGroups;
    PosStockPolicy& stockPolicy;
    const SyncPullPhase* pullPhase = nullptr;
    // Opens the location over the current page; ends with what that page is popped with.
    std::function<QCoro::Task<std::any>(QString location, std::any extra)> pushForResult{};
};

std::vector<RouteDefinition> productRoutes(ProductRouteServices services);
// The Items screen as the home screen's Items tab shows it.
std::function<QWidget*()> productListMaker(ProductRouteServices services);

}  // namespace morvane
