// Parking the sale and bringing a parked one back, as both counter screens do it; each screen
// says in its own words that a bill was parked.
#pragma once

#include <optional>

#include "features/billing/domain/held_ticket.h"

class QWidget;

namespace morvane {

struct CounterServices;

// Parks the sale in progress and empties it; none, with the reason told, when the cart is empty
// or twelve bills are parked already (the cart then stays).
std::optional<HeldTicket> parkSale(QWidget* context, const CounterServices& services);

// Replaces the sale with the ticket's lines against the catalogue as it is now, and says how it
// went. True when a line came back.
bool restoreHeldTicket(QWidget* context, const CounterServices& services, const HeldTicket& ticket);

}  // namespace morvane
