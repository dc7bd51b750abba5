// Which of a shop's products its guests may order from the table's menu: the dishes, not what the
// kitchen cooks them from.
#pragma once

#include <nlohmann/json.hpp>

namespace morvane::demo {

// The products, as the counters pushed them, that a guest is offered: every product but the
// ingredients of the shop's recipes. An ingredient is a product named by a line of a recipe that
// is not archived (a line that stands for another dish's recipe names no ingredient) or by a
// product's own ingredient list; one that is itself a dish, with a recipe or an ingredient list of
// its own, stays on the menu. Deleted recipes count for nothing.
nlohmann::ordered_json guestDishes(const nlohmann::ordered_json& products, const nlohmann::ordered_json& recipeDocs);

}  // namespace morvane::demo
