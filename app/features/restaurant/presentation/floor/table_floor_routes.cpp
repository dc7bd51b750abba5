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
#include "features/restaurant/presentation/manager_pin_gate.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

std::vector<RouteDefinition> tableFloorRoutes(TableFloorRouteServices s) {
    RouteDefinition floor{QStringLiteral("/tables"),
                          [s](const RouteState&) -> QWidget* {
                              RootStateHolders& holders = s.holders;
                              RestaurantBloc& restaurant = holders.restaurantBloc();
                              ShopBloc& shop = holders.shopBloc();
                              return new TableFloorPage({
                                  .restaurant = restaurant,
                                  .bridge = std::make_shared<TableOrderFloorBridge>(sl().get<TableOrderBridge>(),
                                                                                    sl().get<BillingBloc>()),
                                  .ticker = QtRunTicker::instance(),
                                  .requireManagerPin = sl().get<ManagerPinGate>().asCallback(),
                                  .sendKot = [&restaurant, &shop](QString sessionId) {
                                      std::optional<Shop> loaded;
                                      if (const auto* state = std::get_if<ShopLoaded>(&shop.state())) loaded = state->shop;
                                      return sl().get<KotOperations>().sendAndPrint(restaurant, std::move(sessionId),
                                                                                    std::move(loaded));
                                  },
                                  .navigation = s.navigation,
                                  .role = [] { return PermissionService::instance().role(); },
                                  .can = [](AppPermission p) { return PermissionService::instance().can(p); },
                                  .user = [] { return AuthSession::instance().user(); },
                                  .waiterBillingOn = [] { return WaiterBilling::enabled(StowboxDatabase::settingsBox()); },
                                  .setWaiterBilling = [&store = s.store](bool on) { store.setWaiterCanBill(on); },
                                  .routeExists = s.routeExists,
                                  .connectivity = std::make_unique<QtConnectivityMonitor>(),
                                  .audit = [](const RestaurantAuditEntry& entry) { sl().get<RestaurantAuditLog>().log(entry); },
                                  .refresh = appPullToRefresh(holders),
                              });
                          },
                          {}};
    return {std::move(floor)};
}

}  // namespace morvane
