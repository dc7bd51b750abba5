// What the app's time rules run on, for a start that a test drives.
#pragma once

namespace morvane {

class Clock;
class TimerSource;

// None: the computer's clock and Qt's timers. A counter that a test drives moves both itself, so
// its sync and its pages' polls wait no real time.
struct AppTiming {
    const Clock* clock = nullptr;
    TimerSource* timers = nullptr;
};

}  // namespace morvane
