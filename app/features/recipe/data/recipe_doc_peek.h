// The few top-level texts of a stored recipe document that the store's indexes need, read straight
// from its JSON text without building the document: the store's open reads every document once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

struct RecipeDocIndexFields {
    std::string kind;
    std::string sourceId;
    std::string clientTransactionId;
    std::string recipeId;
};

// None when the text is no plain JSON object or when one of these fields is anything but a string
// without escapes: the caller then reads the whole document. Nested values are skipped unread.
std::optional<RecipeDocIndexFields> peekRecipeDocIndexFields(std::string_view text);

}  // namespace morvane
