// Reading yes/no switches of the box "settings".
#include "core/billing/bool_setting.h"

namespace morvane {

std::optional<bool> storedBoolSetting(const stowbox::Box<stowbox::Value>& settings, const char* key) {
    const std::optional<stowbox::Value> value = settings.get(key);
    const bool* flag = value ? value->tryAs<bool>() : nullptr;
    return flag ? std::optional<bool>(*flag) : std::nullopt;
}

}  // namespace morvane
