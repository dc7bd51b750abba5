// The recipe document's JSON form.
#include "features/recipe/domain/recipe_doc.h"

#include "features/recipe/domain/recipe_json_fields.h"

namespace morvane {

using namespace recipe_json;

// Quantities are not checked here: a zero or negative one is read as stored, and it is the recipe
// engine that skips such a line with a warning.
RecipeLine RecipeLine::fromJson(const nlohmann::ordered_json& json) {
    return RecipeLine{
        .ingredientId = text(json, "ingredientId"),
        .quantity = real(json, "quantity"),
        .unit = text(json, "unit"),
        .wastagePercent = real(json, "wastagePercent"),
        .expand = flag(json, "expand"),
    };
}

// An ordered object keeps its keys in the order they are set, so the order of these statements is
// the order in the stored text.
nlohmann::ordered_json RecipeLine::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["ingredientId"] = str(ingredientId);
    json["quantity"] = quantity;
    json["unit"] = str(unit);
    json["wastagePercent"] = wastagePercent;
    json["expand"] = expand;
    return json;
}

// The status read here is the version's own, apart from the document's. Ingredient entries that
// are not objects are dropped, so one bad entry does not lose the version.
RecipeVersion RecipeVersion::fromJson(const nlohmann::ordered_json& json) {
    return RecipeVersion{
        .id = text(json, "id"),
        .number = whole(json, "number", 1),
        .status = recipeStatusFrom(text(json, "status")),
        .createdAtMs = whole(json, "createdAtMs"),
        .effectiveAtMs = whole(json, "effectiveAtMs"),
        .createdBy = text(json, "createdBy"),
        .ingredients = records<RecipeLine>(json, "ingredients", RecipeLine::fromJson),
    };
}

nlohmann::ordered_json RecipeVersion::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = str(id);
    json["number"] = number;
    json["status"] = str(recipeStatusName(status));
    json["createdAtMs"] = createdAtMs;
    json["effectiveAtMs"] = effectiveAtMs;
    json["createdBy"] = str(createdBy);
    json["ingredients"] = array(ingredients);
    return json;
}

// The fallbacks 1.0 and "portion" repeat the struct's own defaults, so that an empty object reads
// as a default document; change them together.
RecipeDoc RecipeDoc::fromJson(const nlohmann::ordered_json& json) {
    return RecipeDoc{
        .id = text(json, "id"),
        .name = text(json, "name"),
        .recipeType = recipeTypeFrom(text(json, "recipeType")),
        .menuItemId = text(json, "menuItemId"),
        .variantKey = text(json, "variantKey"),
        .modifierKey = text(json, "modifierKey"),
        .status = recipeStatusFrom(text(json, "status")),
        .yieldQty = real(json, "yieldQty", 1.0),
        .yieldUnit = text(json, "yieldUnit", QStringLiteral("portion")),
        .availabilityOverride = flag(json, "availabilityOverride"),
        .outletId = text(json, "outletId"),
        .createdBy = text(json, "createdBy"),
        .createdAtMs = whole(json, "createdAtMs"),
        .updatedBy = text(json, "updatedBy"),
        .updatedAtMs = whole(json, "updatedAtMs"),
        .versions = records<RecipeVersion>(json, "versions", RecipeVersion::fromJson),
    };
}

// Writes each field that fromJson reads, so a document survives the round trip unchanged; "kind"
// goes out as well but is not read back.
nlohmann::ordered_json RecipeDoc::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["kind"] = "recipe";
    json["id"] = str(id);
    json["name"] = str(name);
    json["recipeType"] = str(recipeTypeName(recipeType));
    json["menuItemId"] = str(menuItemId);
    json["variantKey"] = str(variantKey);
    json["modifierKey"] = str(modifierKey);
    json["status"] = str(recipeStatusName(status));
    json["yieldQty"] = yieldQty;
    json["yieldUnit"] = str(yieldUnit);
    json["availabilityOverride"] = availabilityOverride;
    json["outletId"] = str(outletId);
    json["createdBy"] = str(createdBy);
    json["createdAtMs"] = createdAtMs;
    json["updatedBy"] = str(updatedBy);
    json["updatedAtMs"] = updatedAtMs;
    json["versions"] = array(versions);
    return json;
}

// Looks at the versions alone, not at the document's status, and returns a copy. The result is
// empty when no version is active, so callers must check it.
std::optional<RecipeVersion> RecipeDoc::activeVersion() const {
    for (const RecipeVersion& version : versions) {
        if (version.status == RecipeStatus::active) return version;
    }
    return std::nullopt;
}

// Finds a version of any status, archived ones included, by its exact id; the recipe engine uses
// it for a pinned version.
std::optional<RecipeVersion> RecipeDoc::versionById(const QString& versionId) const {
    for (const RecipeVersion& version : versions) {
        if (version.id == versionId) return version;
    }
    return std::nullopt;
}

// Does not tell whether an active version exists, so callers must still ask for one.
bool RecipeDoc::explodesOnSale() const {
    return status == RecipeStatus::active && recipeType != RecipeType::preparation;
}

// Copies the whole document, then replaces the time and user in every case, the status and
// versions only when given. Changing the status leaves the versions' own statuses alone.
RecipeDoc RecipeDoc::copyWith(std::int64_t newUpdatedAtMs, const QString& newUpdatedBy,
                              std::optional<RecipeStatus> newStatus,
                              std::optional<QList<RecipeVersion>> newVersions) const {
    RecipeDoc copy = *this;
    copy.updatedAtMs = newUpdatedAtMs;
    copy.updatedBy = newUpdatedBy;
    if (newStatus) copy.status = *newStatus;
    if (newVersions) copy.versions = std::move(*newVersions);
    return copy;
}

}  // namespace morvane
