// Taking one off a product's line, as the minus of a counter tile does.
#pragma once

namespace morvane {

class BillingBloc;
struct Product;

// The product's first line loses one step of its unit, or goes when no more than a step is left;
// nothing happens when the cart has no line of it.
void takeOneOff(BillingBloc& billing, const Product& product);

}  // namespace morvane
