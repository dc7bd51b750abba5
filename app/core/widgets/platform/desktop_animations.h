// Whether the desktop asks programs to keep still: its animation switch, read once from the
// settings portal on the session bus. A desktop without a portal, or one that does not say,
// allows animations.
#pragma once

namespace morvane {

class DesktopAnimations final {
public:
    DesktopAnimations() = delete;

    // Asked of the portal at the first call of the process, then kept.
    static bool turnedOff();
};

}  // namespace morvane
