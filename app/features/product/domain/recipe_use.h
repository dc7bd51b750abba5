// One ingredient that one unit of a recipe-backed item consumes.
#pragma once

#include <QString>

namespace morvane {

struct RecipeUse {
    QString productId{};  // the ingredient's product id
    double qty = 0;       // in the ingredient's sales unit, per unit of the item

    friend bool operator==(const RecipeUse&, const RecipeUse&) = default;
};

}  // namespace morvane
