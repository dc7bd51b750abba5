/*
 * Moves a sale between the billing bloc and the held store and tells the cashier by toast when it
 * fails. Parking saves the cart and then clears it; bringing back hands the loaded products and
 * the ticket to the resume code and shows its message. A successful parking shows nothing here and
 * returns the ticket to the caller.
 */
#include "features/billing/presentation/counter/counter_held_bills.h"

#include "core/widgets/app_toast.h"
#include "features/billing/data/held_cart_store.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/bloc/held_bill_resume.h"
#include "features/billing/presentation/counter/counter_services.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

std::optional<HeldTicket> parkSale(QWidget* context, const CounterServices& services) {
    const BillingState sale = services.billing.state();
    if (sale.cartItems.isEmpty()) {
        AppToast::error(context, t(QStringLiteral("Add items before holding a bill")));
        return std::nullopt;
    }
    std::optional<HeldTicket> ticket = services.held.saveFromCart(sale.customerMobile, sale.customerName,
                                                                  sale.discountType, sale.cartItems, sale.discountValue);
    if (!ticket) {
        AppToast::error(context, t(QStringLiteral("Too many held bills. Resume one first.")));
        return std::nullopt;
    }
    // Cleared only once the store has taken the cart, so a refused parking loses nothing.
    services.billing.add(ClearCartEvent{});
    return ticket;
}

bool restoreHeldTicket(QWidget* context, const CounterServices& services, const HeldTicket& ticket) {
    const std::vector<Product>& products = services.products.state().products;
    const HeldResumeOutcome outcome = HeldBillResume::restore(services.billing, services.held,
                                                              QList<Product>(products.begin(), products.end()), ticket);
    // A partial return counts as a success too; its message names the lines that did not come
    // back.
    if (outcome.restored)
        AppToast::success(context, outcome.message());
    else
        AppToast::error(context, outcome.message());
    return outcome.restored;
}

}  // namespace morvane
