// The shop's recipe settings in the box "settings": what a sale does when an ingredient runs
// short, and the food-cost target the reports compare against.
#pragma once

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// In the order the settings offer them.
enum class RecipeShortPolicy { warnOnly, blockSale, allowNegative };

class RecipeSettings final {
public:
    static constexpr const char* kPolicyKey = "recipe_short_policy";
    static constexpr const char* kFoodCostTargetKey = "recipe_food_cost_target";

    explicit RecipeSettings(stowbox::Box<stowbox::Value> settings);

    // "block" and "negative" exactly as stored; anything else warns only.
    RecipeShortPolicy policy() const;
    void setPolicy(RecipeShortPolicy policy);
    // A percentage; 0 when none or unreadable.
    double targetFoodCostPercent() const;
    // A negative target is stored as 0.
    void setTargetFoodCostPercent(double percent);

private:
    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane
