/*
 * Takes one unit step off the first cart line of a product by sending the billing bloc either a
 * new quantity or a removal.
 */
#include "features/billing/presentation/counter/counter_cart_steps.h"

#include <algorithm>

#include "core/billing/qty.h"
#include "features/billing/presentation/bloc/billing_bloc.h"

namespace morvane {

void takeOneOff(BillingBloc& billing, const Product& product) {
    const QList<CartItem>& cart = billing.state().cartItems;
    const auto line = std::find_if(cart.begin(), cart.end(),
                                   [&product](const CartItem& item) { return item.product.id == product.id; });
    if (line == cart.end()) return;
    const double step = Qty::step(product.unit);
    // Copied out before an event is sent, since the event may change the cart that the iterator
    // points into.
    const QString lineId = line->lineId;
    // With a step of 1, a quantity of 3 becomes 2 and a quantity of 1 removes the line. The small
    // margin keeps a floating-point remainder from leaving a line of next to nothing.
    if (line->quantity > step + 0.0001)
        billing.add(UpdateQuantityEvent{lineId, Qty::round(product.unit, line->quantity - step)});
    else
        billing.add(RemoveProductFromCartEvent{lineId});
}

}  // namespace morvane
