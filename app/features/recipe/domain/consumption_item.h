// One ingredient's share of a sale's consumption, a preparation batch or a cost walk, in the
// ingredient product's own stock unit.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace morvane {

struct ConsumptionItem {
    QString ingredientId{};
    double qty = 0.0;  // rounded to six decimals
    QString unit{};      // the product's unit as the product stores it
    double unitCost = 0.0;
    double cost = 0.0;  // money, two decimals

    static ConsumptionItem fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const ConsumptionItem&) const = default;
};

}  // namespace morvane
