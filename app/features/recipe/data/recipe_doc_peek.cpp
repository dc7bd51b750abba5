/*
 * Gets a stored recipe document's index fields by one of two routes. The quick one scans the JSON
 * text once, copies out four texts and a time, and gives up on the whole document at the first
 * value it cannot take as it stands. The other parses the stored value into a JSON object and
 * reads the same fields from that. The scan is tried first; the parse serves held kinds and texts
 * the scan gave up on.
 */
#include "features/recipe/data/recipe_doc_peek.h"

#include <string_view>

#include "core/utils/bounded_json.h"
#include "features/recipe/data/json_text_scanner.h"
#include "features/recipe/domain/recipe_json_fields.h"

namespace morvane {

namespace {

std::string* fieldFor(RecipeDocIndexFields& fields, std::string_view key) {
    if (key == "kind") return &fields.kind;
    if (key == "sourceId") return &fields.sourceId;
    if (key == "clientTransactionId") return &fields.clientTransactionId;
    if (key == "recipeId") return &fields.recipeId;
    // Null makes the peek skip the value, so a new text field needs a line here and in
    // recipeDocIndexFieldsOf.
    return nullptr;
}

// The field's text in UTF-8: a text as the document holds it, which the index takes as it stands
// rather than through a QString and back, and any other value in its text form.
std::string utf8Field(const nlohmann::ordered_json& doc, const char* key) {
    if (const auto found = doc.find(key); found != doc.end() && found->is_string())
        return found->get_ref<const std::string&>();
    return recipe_json::text(doc, key).toStdString();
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
        // One unfit value drops the fields already read: {"kind":"consumption","sourceId":12}
        // gives none, not a kind with an empty bill.
        if (!scan.at('"') || !scan.string(value, plain) || !plain) return false;
        *field = std::string(value);
        return true;
    });
    if (!read || !scan.done()) return std::nullopt;
    return fields;
}

RecipeDocIndexFields recipeDocIndexFieldsOf(const nlohmann::ordered_json& doc) {
    return {.kind = utf8Field(doc, "kind"),
            .sourceId = utf8Field(doc, "sourceId"),
            .clientTransactionId = utf8Field(doc, "clientTransactionId"),
            .recipeId = utf8Field(doc, "recipeId"),
            .updatedAtMs = recipe_json::whole(doc, "updatedAtMs")};
}

// Both arguments must hold the same document, as either may supply the fields.
std::optional<PeekedRecipeDoc> peekOrDecodeRecipeDoc(const std::string& text, const stowbox::Value& value) {
    // An "audit" text returns here with no doc; a "batch" is parsed even after a good peek,
    // because its caller gets the doc too.
    if (std::optional<RecipeDocIndexFields> fields = peekRecipeDocIndexFields(text);
        fields && !isHeldRecipeKind(fields->kind))
        return PeekedRecipeDoc{.fields = std::move(*fields), .doc = std::nullopt};
    std::optional<nlohmann::ordered_json> doc = decodeRecipeDoc(value);
    if (!doc) return std::nullopt;
    RecipeDocIndexFields fields = recipeDocIndexFieldsOf(*doc);
    return PeekedRecipeDoc{.fields = std::move(fields), .doc = std::move(doc)};
}

std::optional<nlohmann::ordered_json> decodeRecipeDoc(const stowbox::Value& value) {
    const std::string* text = value.tryAs<std::string>();
    if (!text || text->empty()) return std::nullopt;
    std::expected<nlohmann::ordered_json, JsonReadFault> doc = readBoundedJson(*text);
    // Well-formed JSON such as [1,2] is still no document.
    if (!doc || !doc->is_object()) return std::nullopt;
    return std::move(*doc);
}

}  // namespace morvane
