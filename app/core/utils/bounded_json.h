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
    notJson,   // not JSON text at all, or cut short
    tooDeep,   // lists and objects nested deeper than kMaxJsonDepth
    tooLarge,  // its values would take more memory than the reader allowed
};

// The document, or why it was refused. Never throws; a refused text is never parsed into values.
std::expected<nlohmann::ordered_json, JsonReadFault> readBoundedJson(std::string_view text);
std::expected<nlohmann::ordered_json, JsonReadFault> readBoundedJson(const QByteArray& text);
// The same, refused once its values would take more than `maxValueBytes` of memory as the parse
// counts them (see JsonValueCost): parsed values take several times their text, a text of
// millions of tiny values seventeen times, so a bound on the text alone does not bound memory.
std::expected<nlohmann::ordered_json, JsonReadFault> readBoundedJson(std::string_view text,
                                                                     std::size_t maxValueBytes);

// "is not JSON", "nests deeper than 64 levels" or "is too large to read", to follow the name of
// what was read.
QString jsonReadFaultText(JsonReadFault fault);

}  // namespace morvane
