/*
 * Turns the app's services into two page builders, one for the history and one nested under it for
 * the return. Each builder keeps its own copy of the services struct, so it can make pages after
 * orderRoutes has returned, while the holders and the clock inside stay references. The bill to
 * return travels whole in the route's extra; without it the return's builder makes the history
 * instead. The sale and the store are fetched as a page is built, the products through a function
 * the page calls later.
 */
#include "features/order/presentation/order_routes.h"

#include "core/auth/permission_service.h"
#include "core/startup/root_state_holders.h"
#include "core/sync/pull_to_refresh.h"
#include "core/utils/timer_source.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/order/presentation/pages/bill_return_page.h"
#include "features/order/presentation/pages/order_history_page.h"
#include "features/product/presentation/bloc/product_bloc.h"

namespace morvane {

namespace {

QWidget* historyPage(const OrderRouteServices& s, const RouteState& state) {
    RootStateHolders& holders = s.holders;
    // The scan function captures this copy, so it does not depend on how long `s`, a reference,
    // stays valid.
    const auto pushForResult = s.pushForResult;
    return new OrderHistoryPage({
        .startToday = state.queryParameter(QStringLiteral("range")) == QLatin1String("today"),
        .actions = {.permissions = PermissionService::instance(),
                    .requireManagerPin = s.requireManagerPin,
                    .orders = holders.orderBloc(),
                    .reloadProducts = [&holders] { holders.productBloc().add(LoadProducts{false}); },
                    .reloadStock = [&holders] { holders.inventoryBloc().add(LoadInventoryMovements{false}); },
                    .sale = s.sale(),
                    .go = s.navigation.go,
                    .untilVoidReadsStand = s.untilStockReadsStand},
        .scanBillCode = [pushForResult](QWidget*) -> QCoro::Task<std::optional<QString>> {
            QString location = QStringLiteral("/scanner");
            const std::any code = co_await pushForResult(std::move(location), QStringLiteral("bill"));
            // The pointer form of any_cast gives null instead of throwing, so a scanner closed
            // with nothing, or with something other than a QString, ends as no code.
            if (const QString* text = std::any_cast<QString>(&code)) co_return *text;
            co_return std::nullopt;
        },
        .openPreview = s.openPreview,
        .pullPhase = s.pullPhase,
        .refresh = appPullToRefresh(holders),
        .clock = s.clock,
        .timers = QtTimerSource::instance(),
        .navigation = s.navigation,
    });
}

}  // namespace

std::vector<RouteDefinition> orderRoutes(OrderRouteServices s) {
    RouteDefinition history{QStringLiteral("/orders"),
                            [s](const RouteState& state) -> QWidget* { return historyPage(s, state); },
                            {}};
    // As a child of "/orders" its path is relative, and the history stays open beneath the return.
    history.children.push_back(
        {QStringLiteral("return/:id"),
         [s](const RouteState& state) -> QWidget* {
             // Only a bill handed over by the history opens the return; the id in the path is not
             // read, so a location typed or restored alone shows the history.
             const Bill* bill = std::any_cast<Bill>(&state.extra);
             if (!bill) return historyPage(s, state);
             const auto popWith = s.popWith;
             return new BillReturnPage({.bill = *bill,
                                        .store = s.store(),
                                        .salePricing = s.salePricing,
                                        .catalogue = [&holders = s.holders]() -> const std::vector<Product>& {
                                            // The products are looked up at each call, so a later
                                            // reload is seen; the spelled-out return type hands
                                            // back a reference where a deduced one would copy the
                                            // vector.
                                            return holders.productBloc().state().products;
                                        },
                                        .navigation = s.navigation,
                                        .closeSaved = [popWith] { popWith(true); },
                                        .untilStockReadsStand = s.untilStockReadsStand});
         },
         {}});
    return {std::move(history)};
}

}  // namespace morvane
