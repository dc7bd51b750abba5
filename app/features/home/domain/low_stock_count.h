// How many products need restocking, as the dashboard, its bell and the notifications page count
// them: tracked stock that is low or gone, inactive products too.
#pragma once

#include <vector>

#include "features/product/domain/product.h"

namespace morvane {

// 0 while the shop does not track stock.
int lowStockCount(const std::vector<Product>& products, bool tracksStock);

}  // namespace morvane
