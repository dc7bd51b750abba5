// Whether bill totals are rounded to a whole rupee: one switch of this device, "round_off_enabled_v1".
#pragma once

namespace morvane {

class RoundOffSettings final {
public:
    RoundOffSettings() = delete;

    // Read on every use; false when missing, not a bool or unreadable.
    static bool enabled();
    // Box write errors reach the caller unchanged.
    static void setEnabled(bool value);
};

}  // namespace morvane
