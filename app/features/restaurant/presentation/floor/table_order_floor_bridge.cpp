/*
 * Hands each floor action on to the shared table order bridge; only the clearing of an order also
 * reaches the billing cart.
 */
#include "features/restaurant/presentation/floor/table_order_floor_bridge.h"

#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"

namespace morvane {

QCoro::Task<> TableOrderFloorBridge::openSession(TableSession session) {
    return m_bridge.openSession(std::move(session));
}

QCoro::Task<> TableOrderFloorBridge::flushPendingSave() {
    return m_bridge.flushPendingSave();
}

std::optional<QString> TableOrderFloorBridge::activeSessionId() const {
    return m_bridge.activeSessionId();
}

// Both halves go together: the bridge drops its active session first, then an event empties the
// cart.
void TableOrderFloorBridge::clearActiveAndCart() {
    m_bridge.clearActive();
    m_billing.add(ClearCartEvent{});
}

void TableOrderFloorBridge::setActiveWaiterGuests(QString waiterName, int guestCount) {
    m_bridge.setActiveWaiterGuests(std::move(waiterName), guestCount);
}

}  // namespace morvane
