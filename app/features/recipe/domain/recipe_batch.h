// A preparation batch: a prepared product made ahead from a preparation recipe, drawn on by sales.
#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>

#include "features/recipe/domain/consumption_item.h"

namespace morvane {

struct RecipeBatch {
    QString id{};
    QString batchNo{};
    QString recipeId{};
    QString recipeName{};  // at the time of making
    QString versionId{};
    QString preparationProductId{};
    double expectedQty = 0.0;
    double actualQty = 0.0;
    double remainingQty = 0.0;  // starts at actualQty; sales draw it down, their reversals give back
    QString yieldUnit{};
    double totalCost = 0.0;
    double costPerUnit = 0.0;
    std::int64_t productionDateMs = 0;
    std::int64_t expiryMs = 0;  // 0: none
    QString notes{};
    QString userName{};
    QString outletId{};
    std::int64_t updatedAtMs = 0;
    QList<ConsumptionItem> items{};  // ingredients used

    static RecipeBatch fromJson(const nlohmann::ordered_json& json);
    // "kind" "batch" first; "syncStatus" is always written "PENDING", so every write is pushed again.
    nlohmann::ordered_json toJson() const;
    bool operator==(const RecipeBatch&) const = default;
};

}  // namespace morvane
