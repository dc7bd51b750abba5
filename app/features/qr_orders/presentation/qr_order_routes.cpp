/*
 * Builds the QR orders page when its route is opened, handing it the order watcher, the app's one
 * billing watch, the product list and the announcement switch. The services are looked up while
 * the page is built, not when the route is defined, so they must be registered by then. The table
 * open at the counter is asked for afresh at each call.
 */
#include "features/qr_orders/presentation/qr_order_routes.h"

#include "core/audio/order_announce_voice.h"
#include "core/audio/qr_order_announce.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "core/utils/timer_source.h"
#include "features/product/data/stored_products.h"
#include "features/qr_orders/presentation/pages/qr_orders_page.h"
#include "features/qr_orders/presentation/program_qr_order_billing.h"
#include "features/qr_orders/presentation/widgets/order_announce_switch.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"

namespace morvane {

RouteDefinition qrOrdersRoute(RootStateHolders& holders, PageNavigation navigation) {
    return {.path = QStringLiteral("qr-orders"),
            .build = [&holders, navigation](const RouteState&) -> QWidget* {
                return new QrOrdersPage({
                    .watcher = holders.qrOrders(),
                    .billing = sl().get<ProgramQrOrderBilling>().billing(),
                    .tableOpenAtCounter =
                        []() -> std::optional<QString> {
                            // Two different answers: nullopt means no table is open at the
                            // counter, while an empty string means one is open but has no label.
                            // Merging them would hide an open table.
                            const TableOrderBridge& bridge = sl().get<TableOrderBridge>();
                            if (!bridge.activeSessionId()) return std::nullopt;
                            return bridge.activeTableLabel().value_or(QString());
                        },
                    .products = storedProducts,
                    .navigation = navigation,
                    .timers = QtTimerSource::instance(),
                    .announceSwitch =
                        [](QWidget* parent) -> QWidget* {
                            return new OrderAnnounceSwitch(QrOrderAnnounce::instance(), OrderAnnounceVoice::instance(),
                                                           true, parent);
                        },
                });
            },
            .children = {}};
}

}  // namespace morvane
