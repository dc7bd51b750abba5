// The order screens as routes: the bill history at "/orders" ("?range=today" starts on today's
// bills) and a bill's return and exchange at "/orders/return/:id".
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>
#include <vector>

#include "config/routes/route_definition.h"
#include "core/navigation/page_navigation.h"
#include "features/order/domain/bill.h"
#include "features/order/domain/return_quote.h"

class QWidget;

namespace morvane {

class Clock;
class OrderRepository;
class RootStateHolders;
class SaleInProgress;
class SyncPullPhase;

struct OrderRouteServices {
    RootStateHolders& holders;  // all outlive the routes
    const Clock& clock;
    std::function<SaleInProgress&()> sale;  // the one sale in progress, made when first asked for
    std::function<QCoro::Task<bool>(QWidget* context, QString action)> requireManagerPin;
    // Opens the location over the current page and ends with what that page is closed with.
    std::function<QCoro::Task<std::any>(QString location, std::any extra)> pushForResult;
    std::function<QCoro::Task<>(Bill bill)> openPreview;
    const SyncPullPhase* pullPhase = nullptr;
    std::function<OrderRepository&()> store;     // the bill store, made when first asked for
    std::function<SalePricing()> salePricing;    // the shop's switches as they are now
    std::function<void(std::any result)> popWith;  // closes the page on top with a result
    PageNavigation navigation;
    // What a void or a return waits for before it reads the stock and the recipes; none: nothing.
    std::function<QCoro::Task<>()> untilStockReadsStand{};
};

std::vector<RouteDefinition> orderRoutes(OrderRouteServices services);

}  // namespace morvane
