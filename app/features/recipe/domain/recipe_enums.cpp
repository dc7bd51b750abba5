// The recipe feature's enumerations and their stored words.
#include "features/recipe/domain/recipe_enums.h"

namespace morvane {

// Trimming and lower-casing let " Composite " read as composite. Direct has no test of its own
// because it is also the answer for an empty or unknown word, so a new type without a branch here
// would read back as direct.
RecipeType recipeTypeFrom(const QString& text) {
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("preparation")) return RecipeType::preparation;
    if (word == QLatin1String("composite")) return RecipeType::composite;
    return RecipeType::direct;
}

// An unknown word becomes draft, so a damaged status can never turn a recipe active.
RecipeStatus recipeStatusFrom(const QString& text) {
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("active")) return RecipeStatus::active;
    if (word == QLatin1String("archived")) return RecipeStatus::archived;
    return RecipeStatus::draft;
}

// The switch has no default branch, so a compiler that checks enum switches can point out a value
// added without a word.
QString recipeTypeName(RecipeType type) {
    switch (type) {
        case RecipeType::direct: return QStringLiteral("direct");
        case RecipeType::preparation: return QStringLiteral("preparation");
        case RecipeType::composite: return QStringLiteral("composite");
    }
    // Reached only by a number cast to the enum that matches no named value; the result is a null
    // string.
    return {};
}

QString recipeStatusName(RecipeStatus status) {
    switch (status) {
        case RecipeStatus::draft: return QStringLiteral("draft");
        case RecipeStatus::active: return QStringLiteral("active");
        case RecipeStatus::archived: return QStringLiteral("archived");
    }
    return {};
}

// These words keep their inner capitals, unlike the lower-case words of type and status, so
// lower-casing one would no longer match it.
QString recipeAuditActionName(RecipeAuditAction action) {
    switch (action) {
        case RecipeAuditAction::recipeCreated: return QStringLiteral("recipeCreated");
        case RecipeAuditAction::recipeUpdated: return QStringLiteral("recipeUpdated");
        case RecipeAuditAction::recipeActivated: return QStringLiteral("recipeActivated");
        case RecipeAuditAction::recipeArchived: return QStringLiteral("recipeArchived");
        case RecipeAuditAction::batchCreated: return QStringLiteral("batchCreated");
        case RecipeAuditAction::wastageCreated: return QStringLiteral("wastageCreated");
        case RecipeAuditAction::stockAdjusted: return QStringLiteral("stockAdjusted");
        case RecipeAuditAction::physicalStockEntered: return QStringLiteral("physicalStockEntered");
        case RecipeAuditAction::consumptionPosted: return QStringLiteral("consumptionPosted");
        case RecipeAuditAction::consumptionReversed: return QStringLiteral("consumptionReversed");
    }
    return {};
}

// A value without a name leaves just the prefix, "RecipeType." with nothing after the point.
QString toDisplayText(RecipeType type) { return QStringLiteral("RecipeType.") + recipeTypeName(type); }

QString toDisplayText(RecipeStatus status) { return QStringLiteral("RecipeStatus.") + recipeStatusName(status); }

QString toDisplayText(RecipeAuditAction action) {
    return QStringLiteral("RecipeAuditAction.") + recipeAuditActionName(action);
}

}  // namespace morvane
