// The two owners the table order bridge keeps in step, as it drives them: the billing cart and
// the restaurant floor. The app's are the sale engine and the floor's state holder.
#pragma once

#include <QMetaObject>

#include <functional>

#include "features/billing/presentation/bloc/billing_event.h"
#include "features/billing/presentation/bloc/billing_state.h"
#include "features/restaurant/presentation/bloc/restaurant_event.h"
#include "features/restaurant/presentation/bloc/restaurant_state.h"

namespace morvane {

class BillingBloc;
class RestaurantBloc;

class TableOrderCart {
public:
    virtual ~TableOrderCart() = default;
    virtual const BillingState& state() const = 0;
    virtual void add(const BillingEvent& event) = 0;
    // `changed` runs after every state the owner publishes, until another listener (or none) is set.
    virtual void listen(std::function<void()> changed) = 0;
};

class TableOrderFloor {
public:
    virtual ~TableOrderFloor() = default;
    virtual const RestaurantState& state() const = 0;
    virtual void add(RestaurantEvent event) = 0;
    // The session as the stored floor now has it, a write made beside the owner read in first.
    virtual const TableSession* currentSession(const QString& id) { return state().sessionById(id); }
};

class BillingBlocCart final : public TableOrderCart {
public:
    explicit BillingBlocCart(BillingBloc& bloc) : m_bloc(bloc) {}
    ~BillingBlocCart() override;
    BillingBlocCart(const BillingBlocCart&) = delete;
    BillingBlocCart& operator=(const BillingBlocCart&) = delete;
    const BillingState& state() const override;
    void add(const BillingEvent& event) override;
    void listen(std::function<void()> changed) override;
    const BillingBloc& bloc() const { return m_bloc; }

private:
    BillingBloc& m_bloc;
    QMetaObject::Connection m_listener;
};

class RestaurantBlocFloor final : public TableOrderFloor {
public:
    explicit RestaurantBlocFloor(RestaurantBloc& bloc) : m_bloc(bloc) {}
    const RestaurantState& state() const override;
    void add(RestaurantEvent event) override;
    const TableSession* currentSession(const QString& id) override;
    const RestaurantBloc& bloc() const { return m_bloc; }

private:
    RestaurantBloc& m_bloc;
};

}  // namespace morvane
