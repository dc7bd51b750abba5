// Yes/no switches of the box "settings" that the billing rules read on every use.
#pragma once

#include <optional>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// The stored bool under `key`; none when the key is missing or holds anything else. Only a real
// bool counts: an integer 1 left by some other writer is no answer. Box errors reach the caller.
std::optional<bool> storedBoolSetting(const stowbox::Box<stowbox::Value>& settings, const char* key);

}  // namespace morvane
