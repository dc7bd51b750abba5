// The GST slab of a garment: one rule for the item form that sets it and the sale that bills it.
#pragma once

namespace morvane {

// A piece priced above this falls in the higher slab.
inline constexpr double kClothingLowSlabUpTo = 2500;

// For a price above 0 and one of the garment rates (0, 5 or 18 %): 18 above 2,500 a piece, else 5.
// Any other rate (12 or 28 chosen by hand) and any rate at a price of 0 or less stays as it is.
double clothingGstRate(double price, double rate);

}  // namespace morvane
