// The JSON form of a remembered connection.
#include "core/printer/models/printer_connection_record.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"

namespace morvane {

nlohmann::ordered_json PrinterConnectionRecord::toJson() const {
    return {{"mac", mac.toStdString()}, {"name", name.toStdString()}, {"at_ms", atMs}};
}

std::optional<PrinterConnectionRecord> PrinterConnectionRecord::fromJson(const nlohmann::ordered_json& json) {
    PrinterConnectionRecord record;
    if (const auto mac = json.find("mac"); mac != json.end()) record.mac = jsonValueText(*mac);
    if (const auto name = json.find("name"); name != json.end()) record.name = jsonValueText(*name);
    // A null at_ms counts as missing and keeps 0, while a text such as "1500" refuses the record.
    if (const auto at = json.find("at_ms"); at != json.end() && !at->is_null()) {
        if (!at->is_number()) return std::nullopt;
        const double ms = at->get<double>();
        // Infinity and NaN have no integer form, so they are stopped before the cast below.
        if (!std::isfinite(ms)) return std::nullopt;
        // An integer is read directly, because a double holds every whole number exactly only up
        // to 2^53; a fraction is cut towards zero, so 1500.9 gives 1500.
        record.atMs = at->is_number_float() ? static_cast<std::int64_t>(std::trunc(ms)) : at->get<std::int64_t>();
    }
    return record;
}

}  // namespace morvane
