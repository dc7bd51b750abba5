/*
 * Builds the route for the floor with the KOT history page beneath it, and joins both pages to the
 * app's services. The route builders run when the router opens a page, so the blocs and the
 * service locator are first asked for then and must be ready by that time. The pages get the blocs
 * by reference and the rest mostly as callbacks, which look up the current role, user, shop and
 * settings at each call. Both pages share the restaurant bloc, so a change made on one is in the
 * state the other reads.
 */
#include "features/restaurant/presentation/floor/table_floor_routes.h"

#include "core/auth/auth_session.h"
#include "core/auth/permission_service.h"
#include "core/auth/platform/qt_connectivity_monitor.h"
#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "core/sync/pull_to_refresh.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/data/waiter_billing.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"
#include "features/restaurant/presentation/floor/run_ticker.h"
#include "features/restaurant/presentation/floor/table_floor_page.h"
#include "features/restaurant/presentation/floor/table_order_floor_bridge.h"
#include "features/restaurant/presentation/kot_history/kot_history_page.h"
#include "features/restaurant/presentation/manager_pin_gate.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

namespace {

// Gives nothing while the shop is in some state other than loaded, so printing has to cope without
// shop details. The callbacks below call it when they print, not when the page is built, and so
// pick up a shop that loaded or changed in between.
std::optional<Shop> loadedShop(const ShopBloc& shop) {
    if (const auto* state = std::get_if<ShopLoaded>(&shop.state())) return state->shop;
    return std::nullopt;
}

// The session comes in the query; a caller that hands it along with the navigation instead is
// heard too.
QString kotHistorySession(const RouteState& state) {
    // The query wins whenever the parameter is present, even over a session passed along.
    if (state.hasQueryParameter(QStringLiteral("sessionId"))) return state.queryParameter(QStringLiteral("sessionId"));
    // The pointer form of any_cast gives null for an empty or differently typed value instead of
    // throwing. Only an exact QString is accepted; a string literal would be passed over.
    if (const auto* passed = std::any_cast<QString>(&state.extra)) return *passed;
    return {};
}

RouteDefinition kotHistoryRoute(const TableFloorRouteServices& s) {
    // The path is relative to its parent, giving "/tables/kot-history", the same location as
    // TableFloorPage::kKotHistoryRoute; the two must change together.
    return {QStringLiteral("kot-history"),
            [s](const RouteState& state) -> QWidget* {
                RootStateHolders& holders = s.holders;
                RestaurantBloc& restaurant = holders.restaurantBloc();
                ShopBloc& shop = holders.shopBloc();
                // The day comes as an ISO date, such as 2024-03-09. A missing or malformed one
                // becomes an invalid QDate, which the page is handed as it is.
                return new KotHistoryPage(
                    {.floor = restaurant,
                     .navigation = s.navigation,
                     .retryPrint = [&restaurant, &shop](KotTicket kot, TableSession session) {
                         // The operations are looked up at the time of the retry, while the two
                         // blocs are held by reference and so must outlive the page.
                         return sl().get<KotOperations>().retryPrint(std::move(kot), restaurant, std::move(session),
                                                                     loadedShop(shop));
                     },
                     .requireManagerPin = sl().get<ManagerPinGate>().asCallback(),
                     .refresh = appPullToRefresh(holders)},
                    kotHistorySession(state),
                    QDate::fromString(state.queryParameter(QStringLiteral("day")), Qt::ISODate));
            },
            {}};
}

}  // namespace

// The services are taken by value and copied into each builder, because the builders run long
// after this function has returned.
std::vector<RouteDefinition> tableFloorRoutes(TableFloorRouteServices s) {
    RouteDefinition floor{QStringLiteral("/tables"),
                          [s](const RouteState&) -> QWidget* {
                              RootStateHolders& holders = s.holders;
                              RestaurantBloc& restaurant = holders.restaurantBloc();
                              ShopBloc& shop = holders.shopBloc();
                              // Each opening makes a new page with its own bridge and network
                              // monitor, while the ticker, the blocs and the waiter billing
                              // notifier are shared and outlive it. No prompts are given, so the
                              // floor asks with its own sheets.
                              return new TableFloorPage({
                                  .restaurant = restaurant,
                                  .bridge = std::make_shared<TableOrderFloorBridge>(sl().get<TableOrderBridge>(),
                                                                                    sl().get<BillingBloc>()),
                                  .ticker = QtRunTicker::instance(),
                                  .requireManagerPin = sl().get<ManagerPinGate>().asCallback(),
                                  .sendKot = [&restaurant, &shop](QString sessionId) {
                                      // The session id is moved on, as the callback owns its copy,
                                      // and the shop is read at this moment for the printed
                                      // ticket.
                                      return sl().get<KotOperations>().sendAndPrint(restaurant, std::move(sessionId),
                                                                                    loadedShop(shop));
                                  },
                                  .navigation = s.navigation,
                                  .role = [] { return PermissionService::instance().role(); },
                                  .can = [](AppPermission p) { return PermissionService::instance().can(p); },
                                  .user = [] { return AuthSession::instance().user(); },
                                  .waiterBillingOn = [] { return WaiterBilling::enabled(StowboxDatabase::settingsBox()); },
                                  .setWaiterBilling = [&store = s.store](bool on) { store.setWaiterCanBill(on); },
                                  .waiterBillingChanges = &WaiterBilling::listenable(),
                                  .routeExists = s.routeExists,
                                  .connectivity = std::make_unique<QtConnectivityMonitor>(),
                                  .audit = [](const RestaurantAuditEntry& entry) { sl().get<RestaurantAuditLog>().log(entry); },
                                  .refresh = appPullToRefresh(holders),
                              });
                          },
                          {}};
    // The child is added before the floor is moved into the result; afterwards the local one must
    // not be used.
    floor.children.push_back(kotHistoryRoute(s));
    return {std::move(floor)};
}

}  // namespace morvane
