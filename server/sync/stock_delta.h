// The change of a product's stock that one stock movement stands for, by the counters' rule: the
// server keeps each product's stock as the sum of these, added as each movement first arrives.
#pragma once

#include <string>

namespace morvane::server {

// The kind is matched without blanks, "_", "-" and letter case ("stockIn", "stock_in", "Stock In");
// a count, and a kind the server does not know, moves stock by its own before and after.
double stockDelta(const std::string& kind, double newStock, double previousStock, double quantity);

}  // namespace morvane::server
