// Fields of the crash journals' JSON objects, read the way the journals' own writers wrote them:
// a missing field takes its default, and a field of another type is an error, since no writer of
// ours makes one.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <stdexcept>

namespace morvane {

class JournalFormatError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Missing or null: "" / 0 / false. Another type throws JournalFormatError naming the key.
QString journalText(const nlohmann::ordered_json& object, const char* key);
double journalNumber(const nlohmann::ordered_json& object, const char* key);
// Any number, cut to a whole one.
std::int64_t journalInteger(const nlohmann::ordered_json& object, const char* key);
bool journalFlag(const nlohmann::ordered_json& object, const char* key);

}  // namespace morvane
