// Whether item prices already include GST: one switch of this device, "gst_inclusive_v1".
#pragma once

namespace morvane {

class GstPricingSettings final {
public:
    GstPricingSettings() = delete;

    // Read on every use, so a change applies to the next computation; false when missing,
    // not a bool or unreadable.
    static bool inclusive();
    // Box write errors reach the caller unchanged.
    static void setInclusive(bool value);
};

}  // namespace morvane
