/*
 * Passes the bridge's reads and events straight to the app's two state holders, and turns the
 * billing holder's change signal into the one callback the bridge registers.
 */
#include "features/restaurant/presentation/bloc/table_order_bridge_owners.h"

#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"

namespace morvane {

const BillingState& BillingBlocCart::state() const {
    return m_bloc.state();
}

void BillingBlocCart::add(const BillingEvent& event) {
    m_bloc.add(event);
}

BillingBlocCart::~BillingBlocCart() {
    // No receiver object ends this connection, so left in place it would call into a bridge
    // already gone.
    QObject::disconnect(m_listener);
}

void BillingBlocCart::listen(std::function<void()> changed) {
    // Dropping the old connection first keeps a single listener; an empty `changed` just stops
    // listening.
    QObject::disconnect(m_listener);
    if (changed) m_listener = QObject::connect(&m_bloc, &BillingBloc::stateChanged, std::move(changed));
}

const RestaurantState& RestaurantBlocFloor::state() const {
    return m_bloc.state();
}

const TableSession* RestaurantBlocFloor::currentSession(const QString& id) {
    return m_bloc.currentSession(id);
}

void RestaurantBlocFloor::add(RestaurantEvent event) {
    m_bloc.add(std::move(event));
}

}  // namespace morvane
