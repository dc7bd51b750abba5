// What both counter screens do around a quick print: send it with the shop's texts, and turn the
// sale engine's outcome into a reload, a message and the WhatsApp bill.
#pragma once

#include <optional>

#include "features/billing/presentation/bloc/billing_event.h"
#include "features/billing/presentation/bloc/billing_state.h"
#include "features/shop/domain/shop.h"

class QWidget;

namespace morvane {

struct CounterServices;

// The shop's texts of a quick print: empty without a shop, and then no GST number at all.
QuickPrintEvent quickPrintEventFor(const std::optional<Shop>& shop);

// The shop while its state holder has it loaded.
std::optional<Shop> loadedShop(const CounterServices& services);

// After a state change: when a quick print has just ended with a saved bill, reloads the items
// and stock, says how the print went (nothing when an error stands: the error listener shows
// it), sends the bill on WhatsApp where that is on, and clears the feedback.
void followQuickPrint(QWidget* page, const CounterServices& services, const BillingState& before,
                      const BillingState& now);

// The sale's error as the counters and the checkout show it, by its kind: a stock refusal as the
// stock snack bar, a lot near expiry as a warning, anything else as an error. Nothing without one.
void showSaleError(QWidget* page, const BillingState& sale);

}  // namespace morvane
