// Where waits come from, so that rules with a time-out or a delay can be driven by a test
// instead of by the wall clock.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace morvane {

class TimerSource {
public:
    // A started wait; destroying it before it fires cancels it.
    class Pending {
    public:
        virtual ~Pending() = default;
    };

    virtual ~TimerSource() = default;

    // Calls `fire` once on the UI thread after `delay`, unless the handle is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<Pending> after(std::chrono::milliseconds delay,
                                                         std::function<void()> fire) = 0;

    // Qt's timers on the event loop of the calling thread: what the program runs on.
    static TimerSource& system();
};

}  // namespace morvane
