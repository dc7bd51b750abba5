/*
 * Builds the route table for the kitchen's screen and joins the page to the app's shared services.
 * Each time the route is opened, the builder collects the hub, the actions and the display from
 * the service locator and the state holders and hands them to a new page. Callbacks carry the
 * page's requests back: a pull brings in fresh data, a reload makes the blocs read it again.
 */
#include "features/kitchen/presentation/kitchen_routes.h"

#include "core/audio/order_announce_voice.h"
#include "core/audio/qr_order_announce.h"
#include "core/auth/permission_service.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "core/sync/pull_to_refresh.h"
#include "core/sync/sync_service.h"
#include "core/utils/timer_source.h"
#include "features/kitchen/data/kds_display.h"
#include "features/kitchen/domain/kds_hub.h"
#include "features/kitchen/presentation/pages/kds_expo_page.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/qr_orders/data/qr_order_watcher.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"

namespace morvane {

std::vector<RouteDefinition> kitchenRoutes(KitchenRouteServices s) {
    RouteDefinition kitchen{
        KdsExpoPage::kRoute,
        [s](const RouteState&) -> QWidget* {
            // The builder keeps its own copy of the services, but the holders in it are a
            // reference, which the callbacks below go on using after this call returns.
            RootStateHolders& holders = s.holders;
            return new KdsExpoPage({
                .hub = sl().get<KdsHub>(),
                .actions = holders.kdsActions(),
                .display = sl().get<KdsDisplay>(),
                .role = [] { return PermissionService::instance().role(); },
                .navigation = s.navigation,
                .refresh = [&holders](QWidget* context) { return pullToRefresh(context, appPullToRefresh(holders)); },
                .live = {.timers = QtTimerSource::instance(),
                         .pull = [&holders]() -> QCoro::Task<> {
                             // The floor and the guests' orders come in side by side.
                             QCoro::Task<> guests = holders.qrOrders().poll();
                             // The guests' poll is already running when this wait begins, as a
                             // QCoro task starts at once. Without a sync service just the poll is
                             // awaited. The holders are not touched after this point, since a
                             // lambda's captures do not live in the coroutine's frame.
                             if (SyncService::exists()) co_await SyncService::instance().pullFloorFromPeers();
                             co_await std::move(guests);
                         },
                         .reload = [&holders] {
                             holders.restaurantBloc().add(LoadRestaurantFloor{});
                             holders.orderBloc().add(LoadOrders{.silent = false});
                         }},
                .orderCall = QrOrderAnnounce::instance().enabled(),
                .setOrderCall = [](bool on) { QrOrderAnnounce::instance().setEnabled(on); },
                .language = OrderAnnounceVoice::instance().language(),
                .setLanguage = [](const QString& code) { OrderAnnounceVoice::instance().setLanguage(code); },
            });
        },
        {}};
    return {std::move(kitchen)};
}

}  // namespace morvane
