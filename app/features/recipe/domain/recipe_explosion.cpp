#include "features/recipe/domain/recipe_explosion.h"

#include "features/recipe/domain/recipe_json_fields.h"

namespace morvane {

nlohmann::ordered_json ExplosionSnapshot::toJson() const {
    using recipe_json::addNewKey;
    using recipe_json::str;
    // Filled key by key: a braced list builds every pair as an array of two first, and a sale
    // writes one of these for each ingredient line of each dish.
    nlohmann::ordered_json json = recipe_json::objectWithRoom(6);
    addNewKey(json, "ingredientId", str(ingredientId));
    addNewKey(json, "quantity", quantity);
    addNewKey(json, "unit", str(unit));
    addNewKey(json, "wastagePercent", wastagePercent);
    addNewKey(json, "stockUnit", str(stockUnit));
    addNewKey(json, "menuScale", menuScale);
    return json;
}

}  // namespace morvane
