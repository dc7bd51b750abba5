// The few top-level fields of a stored recipe document that the store's indexes need, read straight
// from its JSON text without building the document: the store's open reads every document once.
#pragma once

#include <nlohmann/json.hpp>

#include "stowbox/binary/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

struct RecipeDocIndexFields {
    std::string kind;
    std::string sourceId;
    std::string clientTransactionId;
    std::string recipeId;
    std::int64_t updatedAtMs = 0;
};

// None when the text is no plain JSON object, when one of the texts is anything but a string
// without escapes, or "updatedAtMs" anything but a plain whole number: the caller then reads the
// whole document. Nested values are skipped unread.
std::optional<RecipeDocIndexFields> peekRecipeDocIndexFields(std::string_view text);
// The kinds the store holds decoded: recipes, preparation batches and stock counts.
inline bool isHeldRecipeKind(std::string_view kind) {
    return kind == "recipe" || kind == "batch" || kind == "count";
}
// The same of a decoded document.
RecipeDocIndexFields recipeDocIndexFieldsOf(const nlohmann::ordered_json& doc);
// A stored document's index fields, peeked from its `text`; a held kind, or a text the peek cannot
// vouch for, is decoded whole from `value` and comes back with them. None when it is no document.
struct PeekedRecipeDoc {
    RecipeDocIndexFields fields;
    std::optional<nlohmann::ordered_json> doc;
};
std::optional<PeekedRecipeDoc> peekOrDecodeRecipeDoc(const std::string& text, const stowbox::Value& value);
// A stored value as a document: the JSON text of an object; none for anything else.
std::optional<nlohmann::ordered_json> decodeRecipeDoc(const stowbox::Value& value);

}  // namespace morvane
