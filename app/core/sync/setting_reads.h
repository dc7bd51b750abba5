// Tolerant reads of the small values kept in untyped boxes: whatever another version or a damaged
// file left under a key, the reader gets a value or its default, never an error.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

#include "stowbox/binary/value.h"

namespace morvane {

// A stored integer as it is; a text parsed as a decimal integer; none for anything else, for an
// absent value (nullptr) and for a text that is no integer.
std::optional<std::int64_t> settingInteger(const stowbox::Value* value);

// The value's text form: a text as it is, numbers in their usual form ("7", "2.5", "7.0"),
// "true"/"false"; the empty text for an absent or null value.
QString settingText(const stowbox::Value* value);

// True for the boolean true and for the integer 1, the two forms that flags have been stored in.
bool settingFlag(const stowbox::Value* value);

// Only a real boolean; none for an absent value and for any other kind, so that a switch whose
// other forms mean "never chosen" keeps its default.
std::optional<bool> settingBool(const stowbox::Value* value);

// Whether the value is the text `text` exactly, compared in place: for a writer that keeps what
// it stored last and checks that nobody replaced it, without copying a value of many kilobytes.
bool settingIsText(const stowbox::Value* value, std::string_view text);

// The same for what an untyped box's `get` gives.
inline std::optional<std::int64_t> settingInteger(const std::optional<stowbox::Value>& value) {
    return settingInteger(value ? &*value : nullptr);
}
inline QString settingText(const std::optional<stowbox::Value>& value) {
    return settingText(value ? &*value : nullptr);
}
inline bool settingFlag(const std::optional<stowbox::Value>& value) {
    return settingFlag(value ? &*value : nullptr);
}
inline std::optional<bool> settingBool(const std::optional<stowbox::Value>& value) {
    return settingBool(value ? &*value : nullptr);
}

}  // namespace morvane
