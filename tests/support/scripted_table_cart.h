// A billing cart that publishes what a test scripts and keeps every event it is sent, for the
// table order bridge without the sale engine.
#pragma once

#include <QList>

#include <functional>
#include <utility>

#include "features/restaurant/presentation/bloc/table_order_bridge_owners.h"

namespace morvane::test {

class ScriptedTableCart final : public TableOrderCart {
public:
    const BillingState& state() const override { return m_state; }
    void add(const BillingEvent& event) override { events.append(event); }
    void listen(std::function<void()> changed) override { m_listener = std::move(changed); }

    // The cart's lines become `cart`, and the listener hears of it.
    void publish(QList<CartItem> cart) {
        m_state.cartItems = std::move(cart);
        if (m_listener) m_listener();
    }
    // The whole state becomes `state`, and the listener hears of it.
    void publishState(BillingState state) {
        m_state = std::move(state);
        if (m_listener) m_listener();
    }

    QList<BillingEvent> events;

private:
    BillingState m_state;
    std::function<void()> m_listener;
};

}  // namespace morvane::test
