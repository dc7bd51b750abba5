// Lenient reading of the recipe documents' keys.
#include "features/recipe/domain/recipe_json_fields.h"

#include <string_view>

#include "core/utils/json_text.h"

namespace morvane::recipe_json {

namespace {

const nlohmann::ordered_json* valueAt(const nlohmann::ordered_json& doc, const char* key) {
    if (!doc.is_object()) return nullptr;
    // An object keeps its keys in order, searched one by one: a key of another length is passed
    // by without a look at its bytes, as most are in a consumption document read for every dish.
    const std::string_view wanted(key);
    for (const auto& [name, value] : doc.get_ref<const nlohmann::ordered_json::object_t&>())
        if (name.size() == wanted.size() && name == wanted) return value.is_null() ? nullptr : &value;
    return nullptr;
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
