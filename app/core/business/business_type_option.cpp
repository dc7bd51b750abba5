// Reading and writing a business-type card.
#include "core/business/business_type_option.h"

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

// The first key that holds a value (not null), as trimmed text; none when none does.
std::optional<QString> firstText(const Json& json, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (const auto found = json.find(key); found != json.end() && !found->is_null())
            return jsonValueText(*found).trimmed();
    return std::nullopt;
}

}  // namespace

BusinessTypeOption BusinessTypeOption::fromJson(const Json& json) {
    return {firstText(json, {"id", "type"}).value_or(QString()),
            firstText(json, {"label"}).value_or(QString()),
            firstText(json, {"desc", "description"}).value_or(QString()),
            firstText(json, {"icon"}).value_or(QStringLiteral("🏬"))};
}

Json BusinessTypeOption::toJson() const {
    return {{"id", id.toStdString()},
            {"label", label.toStdString()},
            {"desc", desc.toStdString()},
            {"icon", icon.toStdString()}};
}

}  // namespace morvane
