/*
 * Sorts product ids into ingredients and dishes, first from the recipe documents and then from
 * each product's own list. Only when both sets are complete does a last pass pick the products, in
 * their pushed order, so a dish named late still counts.
 */
#include "tests/support/demo_back_office/demo_guest_menu.h"

#include <set>
#include <string>

namespace morvane::demo {
namespace {

using Json = nlohmann::ordered_json;

std::string textOf(const Json& map, const char* key) {
    if (!map.is_object()) return {};
    const auto found = map.find(key);
    return found != map.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool truthy(const Json& map, const char* key) {
    if (!map.is_object()) return false;
    const auto found = map.find(key);
    return found != map.end() && (*found == Json(true) || *found == Json(1) || *found == Json("1") ||
                                  *found == Json("true"));
}

// A product's own ingredient list, a JSON array kept as text: [{"productId": "paneer", "qty": 0.1}].
Json ownIngredients(const Json& product) {
    // Text that does not parse yields a discarded value, which is no array, so it counts as no
    // ingredients instead of throwing.
    const std::string text = textOf(product, "recipe_json");
    if (text.empty()) return Json::array();
    Json list = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    return list.is_array() ? list : Json::array();
}

}  // namespace

Json guestDishes(const Json& products, const Json& recipeDocs) {
    std::set<std::string> ingredients, dishes;
    for (const Json& doc : recipeDocs) {
        if (!doc.is_object() || truthy(doc, "is_deleted") || textOf(doc, "status") == "archived") continue;
        if (const std::string dish = textOf(doc, "menuItemId"); !dish.empty()) dishes.insert(dish);
        const auto versions = doc.find("versions");
        if (versions == doc.end() || !versions->is_array()) continue;
        // Every version of a recipe adds its ingredients, not just one of them.
        for (const Json& version : *versions) {
            const auto lines = version.is_object() ? version.find("ingredients") : version.end();
            if (!version.is_object() || lines == version.end() || !lines->is_array()) continue;
            // With a thali whose lines are dal (expand) and rice, only rice becomes an ingredient.
            for (const Json& line : *lines)
                if (!truthy(line, "expand")) ingredients.insert(textOf(line, "ingredientId"));
        }
    }
    for (const Json& product : products) {
        const Json own = ownIngredients(product);
        // A product is a dish by its own list only when that list has entries.
        if (!own.empty()) dishes.insert(textOf(product, "id"));
        for (const Json& use : own) ingredients.insert(textOf(use, "productId"));
    }
    Json offered = Json::array();
    for (const Json& product : products) {
        const std::string id = textOf(product, "id");
        // A product in both sets stays: being a dish outweighs being an ingredient.
        if (!ingredients.contains(id) || dishes.contains(id)) offered.push_back(product);
    }
    return offered;
}

}  // namespace morvane::demo
