/*
 * Builds the routes for the notifications page and the best sellers page. Each builder makes a new
 * page when its route opens and hands it state from the shared holders, along with small functions
 * that the page calls for values that can change while it is open. The builders keep their own
 * copy of the services, but that copy is mostly references, so the objects behind them must live
 * as long as the routes and their pages.
 */
#include "features/home/presentation/notification_routes.h"

#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/push/notification_inbox.h"
#include "core/push/push_notification_service.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "core/sync/pull_to_refresh.h"
#include "core/sync/sync_meta.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/home/presentation/pages/best_sellers_page.h"
#include "features/home/presentation/pages/notifications_page.h"
#include "features/order/domain/order_repository.h"

namespace morvane {

std::vector<RouteDefinition> notificationRoutes(NotificationRouteServices services) {
    return {
        {.path = QStringLiteral("/notifications"),
         .build = [services](const RouteState&) -> QWidget* {
             // Local references let the functions below capture the objects themselves. Capturing
             // `services` by reference would tie the page to the builder's copy instead.
             BusinessProfileSettings& profile = services.businessProfile;
             SyncMeta& syncMeta = services.syncMeta;
             // Stock tracking and the sync results are asked for anew at each call. The stock
             // policy is built on the spot from the settings box and the business profile, so none
             // is kept with the page.
             return new NotificationsPage({
                 .inbox = NotificationInbox::instance(),
                 .products = services.holders.productBloc(),
                 .clock = services.clock,
                 .tracksStock =
                     [&profile] { return PosStockPolicy(StowboxDatabase::settingsBox(), profile).tracksStock(); },
                 .lastSyncOk = [&syncMeta] { return syncMeta.lastSyncOk(); },
                 .lastSyncError = [&syncMeta] { return syncMeta.lastError(); },
                 .pushNotificationsEnabled = [] { return PushNotificationService::instance().notificationsEnabled(); },
                 .clearTray = [] { return PushNotificationService::instance().clearTray(); },
                 .clearQrTray = [] { return PushNotificationService::instance().clearQrTray(); },
                 .confirm = askToConfirm,
                 .navigation = services.navigation,
             });
         },
         .children = {}},
        {.path = QStringLiteral("/best-sellers"),
         .build = [services](const RouteState&) -> QWidget* {
             return new BestSellersPage({.orders = services.holders.orderBloc(),
                                         .products = services.holders.productBloc(),
                                         .soldItems =
                                             [] {
                                                 // When the repository has no value to give, the page
                                                 // gets an empty list, the same as when nothing was
                                                 // sold.
                                                 return sl().get<OrderRepository>().soldItems().value_or(
                                                     QList<TopSellerRow>());
                                             },
                                         .navigation = services.navigation,
                                         .refresh = appPullToRefresh(services.holders)});
         },
         .children = {}},
    };
}

}  // namespace morvane
