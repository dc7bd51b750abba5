/*
 * Holds the one shared desktop vibrator, built on first use.
 */
#include "core/camera/vibrator.h"

namespace morvane {

DesktopVibrator& DesktopVibrator::instance() {
    static DesktopVibrator vibrator;
    return vibrator;
}

}  // namespace morvane
