// The round-off switch.
#include "core/billing/round_off_settings.h"

#include "core/billing/bool_setting.h"

namespace morvane {

namespace {
constexpr const char* kKey = "round_off_enabled_v1";
}

bool RoundOffSettings::enabled() {
    return storedBoolSetting(kKey).value_or(false);
}

void RoundOffSettings::setEnabled(bool value) {
    storeBoolSetting(kKey, value);
}

}  // namespace morvane
