/*
 * Moves a garment between the two slabs by its price; exactly 2,500 still gives 5.
 */
#include "features/product/domain/clothing_gst.h"

namespace morvane {

double clothingGstRate(double price, double rate) {
    const bool garmentRate = rate == 0 || rate == 5 || rate == 18;
    // Written as a negation so that a NaN price also leaves the rate as it is.
    if (!(price > 0) || !garmentRate) return rate;
    return price > kClothingLowSlabUpTo ? 18 : 5;
}

}  // namespace morvane
