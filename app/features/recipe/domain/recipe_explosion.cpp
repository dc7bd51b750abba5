#include "features/recipe/domain/recipe_explosion.h"

#include "features/recipe/domain/recipe_json_fields.h"

namespace morvane {

nlohmann::ordered_json ExplosionSnapshot::toJson() const {
    using recipe_json::str;
    return {{"ingredientId", str(ingredientId)}, {"quantity", quantity},   {"unit", str(unit)},
            {"wastagePercent", wastagePercent},  {"stockUnit", str(stockUnit)}, {"menuScale", menuScale}};
}

}  // namespace morvane
