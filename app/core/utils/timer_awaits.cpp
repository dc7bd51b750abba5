#include "core/utils/timer_awaits.h"

namespace morvane {

namespace {

struct PauseAwaiter {
    TimerSource& timers;
    int ms;
    std::unique_ptr<TimerSource::Pending> pending{};

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) {
        pending = timers.startOneShot(ms, [waiter] { waiter.resume(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<> pauseFor(TimerSource& timers, int ms) {
    co_await PauseAwaiter{timers, ms};
}

}  // namespace morvane
