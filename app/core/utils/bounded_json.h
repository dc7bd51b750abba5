// Reading JSON that comes from outside the program (a server's reply, a pushed message, a file, a
// guest's order, a local display's request) with a bound on how deep it may nest: copying, comparing
// and writing a parsed value recurse once per level, so a reply nested tens of thousands deep would
// overflow the stack wherever it went next.
#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <expected>
#include <string_view>

namespace morvane {

// Deeper than any document the program or its server writes, and shallow enough that every
// recursion over a value stays a few kilobytes of stack.
inline constexpr int kMaxJsonDepth = 64;

enum class JsonReadFault {
    notJson,  // not JSON text at all, or cut short
    tooDeep,  // lists and objects nested deeper than kMaxJsonDepth
};

// The document, or why it was refused. Never throws; a refused text is never parsed into values.
std::expected<nlohmann::ordered_json, JsonReadFault> readBoundedJson(std::string_view text);
std::expected<nlohmann::ordered_json, JsonReadFault> readBoundedJson(const QByteArray& text);

// "is not JSON" or "nests deeper than 64 levels", to follow the name of what was read.
QString jsonReadFaultText(JsonReadFault fault);

}  // namespace morvane
