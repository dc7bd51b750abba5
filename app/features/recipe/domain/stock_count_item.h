// One product of a physical stock count: what the system held and what was counted.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace morvane {

struct StockCountItem {
    QString ingredientId{};
    QString name{};  // at the time of the count
    double theoretical = 0.0;
    double physical = 0.0;
    QString unit{};
    double unitCost = 0.0;

    static StockCountItem fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const StockCountItem&) const = default;
};

}  // namespace morvane
