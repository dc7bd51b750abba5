// The table's menu a guest orders from: the shop's dishes, never the paneer and onions the
// kitchen cooks them from, which the guest page offered beside the dishes at ₹0.
#include "tests/support/demo_back_office/demo_guest_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane::demo {
namespace {

using Json = nlohmann::ordered_json;

// The name repeats the id, since the cases compare ids alone. `recipeJson` is text, not nested
// JSON, because guestDishes parses it itself.
Json product(const char* id, const char* recipeJson = "") {
    return {{"id", id}, {"name", id}, {"price", 100}, {"recipe_json", recipeJson}};
}

// The bool of each line is its "expand" flag: true marks a line that stands for another dish's
// recipe. The versions are built with Json::array so that the single version stays inside a list,
// where guestDishes looks for it.
Json recipe(const char* dish, std::vector<std::pair<const char*, bool>> lines, const char* status = "active") {
    Json ingredients = Json::array();
    for (const auto& [id, expand] : lines) ingredients.push_back({{"ingredientId", id}, {"quantity", 1}, {"expand", expand}});
    return {{"id", std::string("r-") + dish}, {"menuItemId", dish}, {"status", status},
            {"versions", Json::array({{{"id", "v-1"}, {"ingredients", ingredients}}})}};
}

// Keeps the order of the products, so comparing the result also checks that the menu keeps the
// pushed order.
std::vector<std::string> idsOf(const Json& products) {
    std::vector<std::string> ids;
    for (const Json& p : products) ids.push_back(p["id"].get<std::string>());
    return ids;
}

TEST(DemoGuestMenu, OffersTheDishesAndLeavesOutWhatTheyAreMadeOf) {
    struct Case {
        const char* name;
        Json products;
        Json recipes;
        std::vector<std::string> offered;
    };
    // The combo case meets both rules at once: thali's dal line is expanded and names no
    // ingredient, dal has a recipe of its own, and rice is a plain line in both recipes, so only
    // rice drops out.
    const Case kCases[] = {
        {"a recipe's ingredients are no dishes",
         {product("tikka"), product("paneer"), product("onion"), product("soda")},
         {recipe("tikka", {{"paneer", false}, {"onion", false}})},
         {"tikka", "soda"}},
        {"a product's own ingredient list names ingredients too",
         {product("chai", R"([{"productId":"milk","qty":0.1}])"), product("milk")},
         Json::array(),
         {"chai"}},
        {"a dish used in a combo stays a dish",
         {product("thali"), product("dal"), product("rice")},
         {recipe("thali", {{"dal", true}, {"rice", false}}), recipe("dal", {{"rice", false}})},
         {"thali", "dal"}},
        {"an archived or deleted recipe names nothing",
         {product("tikka"), product("paneer"), product("ghee")},
         {recipe("tikka", {{"paneer", false}}, "archived"),
          [] {
              // The helper has no argument for deletion, so the flag is set afterwards; the recipe
              // stays active, which leaves deletion as the only reason to skip it.
              Json gone = recipe("tikka", {{"ghee", false}});
              gone["is_deleted"] = true;
              return gone;
          }()},
         {"tikka", "paneer", "ghee"}},
        {"a draft still names what the dish will be made of",
         {product("tikka"), product("paneer")},
         {recipe("tikka", {{"paneer", false}}, "draft")},
         {"tikka"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // EXPECT lets the remaining cases run after a failure, and the trace names the one that
        // failed.
        EXPECT_EQ(idsOf(guestDishes(c.products, c.recipes)), c.offered);
    }
}

}  // namespace
}  // namespace morvane::demo
