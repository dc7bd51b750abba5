// Small JSON documents kept inside text fields: reading them without failing, writing them in the
// key order given, and the text form of a single JSON value.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace morvane {

// The document, or none when the text is not valid JSON or nests deeper than outside JSON may.
// Never throws.
std::optional<nlohmann::ordered_json> readJsonText(const QString& text);

// Compact JSON text (no spaces), keys in insertion order, 2.0 kept as 2.0.
QString writeJsonText(const nlohmann::ordered_json& json);
// The same text in UTF-8, for a document stored as it is written.
std::string writeJsonUtf8(const nlohmann::ordered_json& json);

// A JSON value as text: a text as it is, a number in its shortest form (7, 2.5, 7.0 for a stored
// real), true/false, null as the empty text (a null is no value), lists and objects as JSON.
QString jsonValueText(const nlohmann::ordered_json& value);

// A JSON number as a whole number that fits in 64 bits: a real is cut to its integer part, since
// servers write whole numbers in whichever form their language chose. None for anything else.
std::optional<std::int64_t> jsonInteger(const nlohmann::ordered_json& value);

}  // namespace morvane
