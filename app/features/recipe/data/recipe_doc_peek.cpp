#include "features/recipe/data/recipe_doc_peek.h"

#include "features/recipe/data/json_text_scanner.h"

namespace morvane {

namespace {

std::string* fieldFor(RecipeDocIndexFields& fields, std::string_view key) {
    if (key == "kind") return &fields.kind;
    if (key == "sourceId") return &fields.sourceId;
    if (key == "clientTransactionId") return &fields.clientTransactionId;
    if (key == "recipeId") return &fields.recipeId;
    return nullptr;
}

}  // namespace

std::optional<RecipeDocIndexFields> peekRecipeDocIndexFields(std::string_view text) {
    JsonTextScanner scan(text);
    RecipeDocIndexFields fields;
    const bool read = scan.members([&](std::string_view key) {
        if (key == "updatedAtMs") return scan.integer(fields.updatedAtMs);
        std::string* field = fieldFor(fields, key);
        if (!field) return scan.skipValue();
        std::string_view value;
        bool plain = true;
        if (!scan.at('"') || !scan.string(value, plain) || !plain) return false;
        *field = std::string(value);
        return true;
    });
    if (!read || !scan.done()) return std::nullopt;
    return fields;
}

}  // namespace morvane
