// A consumption item's JSON form.
#include "features/recipe/domain/consumption_item.h"

#include "features/recipe/domain/recipe_json_fields.h"

namespace morvane {

using namespace recipe_json;

// A value of the wrong type takes the field's default: a unit cost stored as "9" in quotes reads
// as 0.
ConsumptionItem ConsumptionItem::fromJson(const nlohmann::ordered_json& json) {
    return ConsumptionItem{
        .ingredientId = text(json, "ingredientId"),
        .qty = real(json, "qty"),
        .unit = text(json, "unit"),
        .unitCost = real(json, "unitCost"),
        .cost = real(json, "cost"),
    };
}

nlohmann::ordered_json ConsumptionItem::toJson() const {
    // Five is the number of keys added below; keep the two in step when a field is added.
    nlohmann::ordered_json json = recipe_json::objectWithRoom(5);
    addNewKey(json, "ingredientId", str(ingredientId));
    addNewKey(json, "qty", qty);
    addNewKey(json, "unit", str(unit));
    addNewKey(json, "unitCost", unitCost);
    addNewKey(json, "cost", cost);
    return json;
}

}  // namespace morvane
