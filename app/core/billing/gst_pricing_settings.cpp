// The GST-inclusive pricing switch.
#include "core/billing/gst_pricing_settings.h"

#include "core/billing/bool_setting.h"

namespace morvane {

namespace {
constexpr const char* kKey = "gst_inclusive_v1";
}

bool GstPricingSettings::inclusive() {
    return storedBoolSetting(kKey).value_or(false);
}

void GstPricingSettings::setInclusive(bool value) {
    storeBoolSetting(kKey, value);
}

}  // namespace morvane
