// JSON documents inside text fields.
#include "core/utils/json_text.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/utils/bounded_json.h"
#include "core/utils/number_text.h"

namespace morvane {

// Text that is not JSON, empty text and text nested too deep all give none, so the caller cannot
// tell them apart.
std::optional<nlohmann::ordered_json> readJsonText(const QString& text) {
    std::expected<nlohmann::ordered_json, JsonReadFault> json = readBoundedJson(text.toUtf8());
    if (!json) return std::nullopt;
    // Without the move the whole document would be copied, since *json is not itself a local
    // variable.
    return std::move(*json);
}

QString writeJsonText(const nlohmann::ordered_json& json) {
    return QString::fromStdString(writeJsonUtf8(json));
}

std::string writeJsonUtf8(const nlohmann::ordered_json& json) {
    // Replacing rather than throwing on bad UTF-8: a document must never stop a save.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Only a text that is the value itself loses its quotes: "a" gives a, while a list holding it
// gives ["a"].
QString jsonValueText(const nlohmann::ordered_json& value) {
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::null:
        case nlohmann::ordered_json::value_t::discarded:
            return {};
        case nlohmann::ordered_json::value_t::string:
            return QString::fromStdString(value.get_ref<const std::string&>());
        case nlohmann::ordered_json::value_t::boolean:
            return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        case nlohmann::ordered_json::value_t::number_integer:
            return QString::number(value.get<std::int64_t>());
        // nlohmann's parser stores whole numbers without a minus sign as unsigned, so a parsed 7
        // comes here. Reading it as unsigned also keeps values above the signed 64-bit maximum.
        case nlohmann::ordered_json::value_t::number_unsigned:
            return QString::number(value.get<std::uint64_t>());
        case nlohmann::ordered_json::value_t::number_float:
            return shortestNumberText(value.get<double>());
        default:
            return writeJsonText(value);
    }
}

std::optional<std::int64_t> jsonInteger(const nlohmann::ordered_json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_float()) {
        // Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2. The range check that follows must
        // come before the cast, which is undefined for a double that does not fit; being negated,
        // it turns NaN away too.
        const double number = std::trunc(value.get<double>());
        // 2^63 is exactly representable; anything at or above it does not fit.
        if (!(number >= -9.2233720368547758e18 && number < 9.2233720368547758e18)) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

}  // namespace morvane
