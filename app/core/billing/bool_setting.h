// Yes/no switches of the box "settings" that the billing rules read on every use.
#pragma once

#include <optional>

namespace morvane {

// The stored bool under `key`; none when the key is missing, holds anything else, or the read
// fails. Only a real bool counts: an integer 1 left by some other writer is no answer.
std::optional<bool> storedBoolSetting(const char* key);

// Stores `value` under `key`; box write errors reach the caller unchanged.
void storeBoolSetting(const char* key, bool value);

}  // namespace morvane
