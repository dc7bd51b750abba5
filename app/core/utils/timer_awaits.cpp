#include "core/utils/timer_awaits.h"

namespace morvane {

namespace {

struct PauseAwaiter {
    TimerSource& timers;
    int ms;
    // Shared: the coroutine machinery may copy the awaiter.
    std::shared_ptr<std::unique_ptr<TimerSource::Pending>> pending = std::make_shared<std::unique_ptr<TimerSource::Pending>>();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) {
        *pending = timers.startOneShot(ms, [waiter] { waiter.resume(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<> pauseFor(TimerSource& timers, int ms) {
    // A named awaiter: GCC 12 destroys a temporary in a co_await expression twice.
    PauseAwaiter pause{timers, ms};
    co_await pause;
}

}  // namespace morvane
