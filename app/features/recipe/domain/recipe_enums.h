// The recipe feature's enumerations: what kind of recipe, where it stands, and what an audit
// entry records.
#pragma once

#include <QString>

namespace morvane {

// In the order the editor offers them. A preparation is made ahead in batches and never exploded
// on a sale; direct and composite explode alike.
enum class RecipeType { direct, preparation, composite };

// Of a recipe and of each of its versions.
enum class RecipeStatus { draft, active, archived };

enum class RecipeAuditAction {
    recipeCreated,
    recipeUpdated,
    recipeActivated,
    recipeArchived,
    batchCreated,
    wastageCreated,
    stockAdjusted,
    physicalStockEntered,
    consumptionPosted,
    consumptionReversed,
};

// Readers of a stored word: trimmed and lower-cased; any other word gives direct or draft.
RecipeType recipeTypeFrom(const QString& text);
RecipeStatus recipeStatusFrom(const QString& text);

// The value's name as the documents store it ("composite", "active", "batchCreated").
QString recipeTypeName(RecipeType type);
QString recipeStatusName(RecipeStatus status);
QString recipeAuditActionName(RecipeAuditAction action);

// The text form outside the documents: type name, a point and value name ("RecipeStatus.active").
QString toDisplayText(RecipeType type);
QString toDisplayText(RecipeStatus status);
QString toDisplayText(RecipeAuditAction action);

}  // namespace morvane
