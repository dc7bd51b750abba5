// One-shot timers and the time they run on, as screens that wait start them, so that tests fire
// them by moving a fake time instead of sleeping.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace morvane {

class TimerSource {
public:
    // A started timer; destroying it before it fires cancels it.
    class Pending {
    public:
        virtual ~Pending() = default;
    };

    virtual ~TimerSource() = default;

    // Milliseconds on a clock that only moves forward; the origin means nothing.
    virtual std::int64_t nowMs() const = 0;
    // Calls `fire` once on the UI thread after `ms`, unless the handle is gone by then.
    [[nodiscard]] virtual std::unique_ptr<Pending> startOneShot(int ms, std::function<void()> fire) = 0;
};

// Qt's timers and monotonic clock; what the program runs on.
class QtTimerSource final : public TimerSource {
public:
    std::int64_t nowMs() const override;
    std::unique_ptr<Pending> startOneShot(int ms, std::function<void()> fire) override;

    // The one the program's screens share.
    static QtTimerSource& instance();
};

}  // namespace morvane
