/*
 * Passes the watcher's lists and the floor's changes on to the QR billing. The first list that
 * holds orders while a floor exists also connects the floor, so this task never makes a floor
 * itself. start() reports nothing until the watcher next publishes.
 */
#include "core/startup/qr_order_bill_sync.h"

#include "core/startup/root_state_holders.h"
#include "features/qr_orders/data/qr_order_watcher.h"
#include "features/qr_orders/presentation/qr_order_billing.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"

namespace morvane {

QrOrderBillSync::QrOrderBillSync(QrOrderWatcher& watcher, RootStateHolders& holders, QrOrderBilling& billing)
    : m_watcher(watcher), m_holders(holders), m_billing(billing) {}

void QrOrderBillSync::start() {
    // A second connection would handle each list twice.
    if (m_orders) return;
    m_orders = QObject::connect(&m_watcher, &QrOrderWatcher::ordersChanged, [this] {
        m_billing.takeNewRounds();
        reportTables();
    });
}

// The lambdas capture this without a context object, so Qt would not drop them with the task; the
// destructor relies on this call.
void QrOrderBillSync::stop() {
    QObject::disconnect(m_orders);
    QObject::disconnect(m_floor);
    m_orders = m_floor = {};
}

void QrOrderBillSync::reportTables() {
    // Only a floor that holds QR orders can have billed them; a shop without any loads none.
    if (m_watcher.orders().isEmpty() || !m_holders.hasRestaurantBloc()) return;
    RestaurantBloc& floor = m_holders.restaurantBloc();
    if (!m_floor)
        m_floor = QObject::connect(&floor, &RestaurantBloc::stateChanged, [this] { reportTables(); });
    m_billing.reportTableBills(floor.state().sessions);
}

}  // namespace morvane
