// The GST-inclusive pricing switch.
#include "core/billing/gst_pricing_settings.h"

#include "core/sync/setting_reads.h"
#include "core/data/stowbox_database.h"

namespace morvane {

namespace {
constexpr const char* kKey = "gst_inclusive_v1";
}

bool GstPricingSettings::inclusive() {
    try {
        return settingBool(StowboxDatabase::settingsBox().get(kKey)).value_or(false);
    } catch (...) {
        // A switch that cannot be read is off; the bill must still be computable.
        return false;
    }
}

void GstPricingSettings::setInclusive(bool value) {
    StowboxDatabase::settingsBox().put(kKey, stowbox::Value(value));
}

}  // namespace morvane
