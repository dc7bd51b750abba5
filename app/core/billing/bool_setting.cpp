// Reading and writing yes/no switches of the box "settings".
#include "core/billing/bool_setting.h"

#include "core/data/stowbox_database.h"

namespace morvane {

std::optional<bool> storedBoolSetting(const char* key) {
    try {
        const std::optional<stowbox::Value> value = StowboxDatabase::settingsBox().get(key);
        const bool* flag = value ? value->tryAs<bool>() : nullptr;
        return flag ? std::optional<bool>(*flag) : std::nullopt;
    } catch (...) {
        // A switch that cannot be read is off; the bill must still be computable.
        return std::nullopt;
    }
}

void storeBoolSetting(const char* key, bool value) {
    StowboxDatabase::settingsBox().put(key, stowbox::Value(value));
}

}  // namespace morvane
