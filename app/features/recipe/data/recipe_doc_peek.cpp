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
    if (!scan.take('{')) return std::nullopt;
    RecipeDocIndexFields fields;
    if (!scan.take('}')) {
        do {
            std::string_view key;
            bool plainKey = true;
            if (!scan.string(key, plainKey) || !plainKey || !scan.take(':')) return std::nullopt;
            if (key == "updatedAtMs") {
                if (!scan.integer(fields.updatedAtMs)) return std::nullopt;
            } else if (std::string* field = fieldFor(fields, key)) {
                std::string_view value;
                bool plain = true;
                if (!scan.at('"') || !scan.string(value, plain) || !plain) return std::nullopt;
                *field = std::string(value);
            } else if (!scan.skipValue()) {
                return std::nullopt;
            }
        } while (scan.take(','));
        if (!scan.take('}')) return std::nullopt;
    }
    if (!scan.done()) return std::nullopt;
    return fields;
}

}  // namespace morvane
