// A recipe document: the ingredient lines one pass of a menu item's recipe uses, kept in versions.
// Readers never fail: a missing or null key takes its default, unknown keys are dropped.
#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

#include "features/recipe/domain/recipe_enums.h"

namespace morvane {

struct RecipeLine {
    QString ingredientId{};  // an ingredient product, or a menu item whose recipe the line expands into
    double quantity = 0.0;  // what one pass uses, in `unit`
    QString unit{};           // as the cook entered it
    double wastagePercent = 0.0;
    bool expand = false;  // true: the ingredient's own sale recipe instead of its stock

    static RecipeLine fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const RecipeLine&) const = default;
};

struct RecipeVersion {
    QString id{};
    std::int64_t number = 1;
    RecipeStatus status = RecipeStatus::draft;
    std::int64_t createdAtMs = 0;
    std::int64_t effectiveAtMs = 0;  // 0 until an activation made it active
    QString createdBy{};
    QList<RecipeLine> ingredients{};

    static RecipeVersion fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const RecipeVersion&) const = default;
};

struct RecipeDoc {
    QString id{};
    QString name{};
    RecipeType recipeType = RecipeType::direct;
    QString menuItemId{};  // empty for a modifier recipe that applies to every menu item
    QString variantKey{};  // a word the line's note must hold for this to be the base recipe
    QString modifierKey{};  // not blank: the ingredients are added whenever the note holds it
    RecipeStatus status = RecipeStatus::draft;
    double yieldQty = 1.0;
    QString yieldUnit = QStringLiteral("portion");
    bool availabilityOverride = false;  // exempt from the shortage check that can block a sale
    QString outletId{};
    QString createdBy{};
    std::int64_t createdAtMs = 0;
    QString updatedBy{};
    std::int64_t updatedAtMs = 0;
    QList<RecipeVersion> versions{};  // in stored order; new ones are appended

    static RecipeDoc fromJson(const nlohmann::ordered_json& json);
    // "kind" "recipe" first, then the keys in field order.
    nlohmann::ordered_json toJson() const;

    // The first active version in list order.
    std::optional<RecipeVersion> activeVersion() const;
    std::optional<RecipeVersion> versionById(const QString& versionId) const;
    // Active and not a preparation.
    bool explodesOnSale() const;
    RecipeDoc copyWith(std::int64_t newUpdatedAtMs, const QString& newUpdatedBy,
                       std::optional<RecipeStatus> newStatus = std::nullopt,
                       std::optional<QList<RecipeVersion>> newVersions = std::nullopt) const;

    bool operator==(const RecipeDoc&) const = default;
};

}  // namespace morvane
