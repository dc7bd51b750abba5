// How the recipe screens write money and quantities.
#pragma once

#include <QString>

namespace morvane {

// The rounded quantity in its shortest form with a point, a blank and the canonical unit: "2.0 kg".
QString recipeQty(const QString& unit, double quantity);

}  // namespace morvane
