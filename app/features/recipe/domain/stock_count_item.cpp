// A counted product's JSON form.
#include "features/recipe/domain/stock_count_item.h"

#include "features/recipe/domain/recipe_json_fields.h"

namespace morvane {

using namespace recipe_json;

// Reading is by key name, so the order of keys in the document does not matter, and a key that is
// missing or null does not fail the read.
StockCountItem StockCountItem::fromJson(const nlohmann::ordered_json& json) {
    return StockCountItem{
        .ingredientId = text(json, "ingredientId"),
        .name = text(json, "name"),
        .theoretical = real(json, "theoretical"),
        .physical = real(json, "physical"),
        .unit = text(json, "unit"),
        .unitCost = real(json, "unitCost"),
    };
}

nlohmann::ordered_json StockCountItem::toJson() const {
    // An ordered object keeps insertion order, so the assignments below fix the key order of the
    // written document.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["ingredientId"] = str(ingredientId);
    json["name"] = str(name);
    json["theoretical"] = theoretical;
    json["physical"] = physical;
    json["unit"] = str(unit);
    json["unitCost"] = unitCost;
    return json;
}

}  // namespace morvane
