// One ingredient that a preparation batch takes out of stock.
#pragma once

#include <QString>

namespace morvane {

struct PreparationIngredient {
    QString productId{};
    double quantity = 0;  // in the ingredient's retail units
    double unitCost = 0;  // per retail unit

    friend bool operator==(const PreparationIngredient&, const PreparationIngredient&) = default;
};

}  // namespace morvane
