// Lenient reading of the recipe documents' keys.
#include "features/recipe/domain/recipe_json_fields.h"

#include "core/utils/json_text.h"

namespace morvane::recipe_json {

namespace {

const nlohmann::ordered_json* valueAt(const nlohmann::ordered_json& doc, const char* key) {
    if (!doc.is_object()) return nullptr;
    const auto found = doc.find(key);
    if (found == doc.end() || found->is_null()) return nullptr;
    return &*found;
}

}  // namespace

QString text(const nlohmann::ordered_json& doc, const char* key, const QString& fallback) {
    const nlohmann::ordered_json* value = valueAt(doc, key);
    return value ? jsonValueText(*value) : fallback;
}

double real(const nlohmann::ordered_json& doc, const char* key, double fallback) {
    const nlohmann::ordered_json* value = valueAt(doc, key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

std::int64_t whole(const nlohmann::ordered_json& doc, const char* key, std::int64_t fallback) {
    const nlohmann::ordered_json* value = valueAt(doc, key);
    if (!value) return fallback;
    return jsonInteger(*value).value_or(fallback);
}

bool flag(const nlohmann::ordered_json& doc, const char* key) {
    const nlohmann::ordered_json* value = valueAt(doc, key);
    return value && value->is_boolean() && value->get<bool>();
}

}  // namespace morvane::recipe_json
