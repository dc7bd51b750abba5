// The round-off switch.
#include "core/billing/round_off_settings.h"

#include "core/sync/setting_reads.h"
#include "core/data/stowbox_database.h"

namespace morvane {

namespace {
constexpr const char* kKey = "round_off_enabled_v1";
}

bool RoundOffSettings::enabled() {
    try {
        return settingBool(StowboxDatabase::settingsBox().get(kKey)).value_or(false);
    } catch (...) {
        // A switch that cannot be read is off; the bill must still be computable.
        return false;
    }
}

void RoundOffSettings::setEnabled(bool value) {
    StowboxDatabase::settingsBox().put(kKey, stowbox::Value(value));
}

}  // namespace morvane
