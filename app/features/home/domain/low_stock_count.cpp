/*
 * Counts products that are low or out of stock.
 */
#include "features/home/domain/low_stock_count.h"

#include <algorithm>

namespace morvane {

int lowStockCount(const std::vector<Product>& products, bool tracksStock) {
    if (!tracksStock) return 0;
    return static_cast<int>(std::count_if(products.begin(), products.end(), [](const Product& product) {
        // The second test counts stock of 0 or less whatever the reorder level.
        return product.isLowStock() || product.stock <= 0;
    }));
}

}  // namespace morvane
