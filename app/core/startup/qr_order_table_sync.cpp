#include "core/startup/qr_order_table_sync.h"

#include "core/startup/root_state_holders.h"
#include "features/qr_orders/data/qr_order_watcher.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"

namespace morvane {

QrOrderTableSync::QrOrderTableSync(QrOrderWatcher& watcher, RootStateHolders& holders, TableOrderBridge& bridge)
    : m_watcher(watcher), m_holders(holders), m_bridge(bridge) {}

void QrOrderTableSync::start() {
    if (m_connection) return;
    m_connection = QObject::connect(&m_watcher, &QrOrderWatcher::ordersChanged, [this] { seat(); });
    seat();
}

void QrOrderTableSync::stop() {
    QObject::disconnect(m_connection);
    m_connection = {};
}

void QrOrderTableSync::seat() {
    // A shop with no QR orders never loads a floor for them; a floor already loaded also hears
    // that its QR orders went.
    if (m_watcher.orders().isEmpty() && !m_holders.hasRestaurantBloc()) return;
    m_holders.restaurantBloc().add(SyncQrTables{m_bridge.activeSessionId()});
}

}  // namespace morvane
