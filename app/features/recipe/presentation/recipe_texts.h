// How the recipe screens write money and quantities.
#pragma once

#include <QString>

namespace morvane {

// "₹" and exactly two decimals, halves away from zero: 12.5 gives "₹12.50", -3 gives "₹-3.00".
QString recipeMoney(double amount);
// The rounded quantity in its shortest form with a point, a blank and the canonical unit: "2.0 kg".
QString recipeQty(const QString& unit, double quantity);

}  // namespace morvane
