// What the kitchen ticket operations ask of the floor's one owner: its state, and its events,
// sent or awaited. The owner is RestaurantBloc.
#pragma once

#include <QCoro/QCoroTask>

#include "features/restaurant/presentation/bloc/restaurant_event.h"
#include "features/restaurant/presentation/bloc/restaurant_state.h"

namespace morvane {

class RestaurantOwner {
public:
    virtual ~RestaurantOwner() = default;
    virtual const RestaurantState& state() const = 0;
    virtual void add(RestaurantEvent event) = 0;
    // The state once this very event was handled.
    virtual QCoro::Task<RestaurantState> request(RestaurantEvent event) = 0;
};

}  // namespace morvane
