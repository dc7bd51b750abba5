// Waits on a TimerSource inside coroutines: a pause, and a task that is given up once it runs
// past its deadline. Tests drive both by moving a fake time.
#pragma once

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "core/utils/timer_source.h"

namespace morvane {

// Resumes after `ms` on `timers`, which must outlive the wait.
QCoro::Task<> pauseFor(TimerSource& timers, int ms);

namespace timer_awaits_detail {

// Settled by whichever comes first, the task's end or the deadline; the later one finds it settled
// and changes nothing.
template <class T>
struct Race {
    std::optional<T> value;
    std::exception_ptr error;
    bool settled = false;
    std::coroutine_handle<> waiter;

    void settle() {
        if (settled) return;
        settled = true;
        if (waiter) std::exchange(waiter, {}).resume();
    }
};

template <class T>
QCoro::Task<> runInto(QCoro::Task<T> task, std::shared_ptr<Race<T>> race) {
    try {
        T value = co_await std::move(task);
        if (!race->settled) race->value.emplace(std::move(value));
    } catch (...) {
        if (!race->settled) race->error = std::current_exception();
    }
    race->settle();
}

template <class T>
struct RaceAwaiter {
    std::shared_ptr<Race<T>> race;

    bool await_ready() const noexcept { return race->settled; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { race->waiter = waiter; }
    void await_resume() const noexcept {}
};

}  // namespace timer_awaits_detail

// The task's value when it ends within `ms`; what it threw within that time reaches the caller.
// None when the deadline comes first: the task is abandoned then, it runs on and whatever it
// ends with is dropped. `timers` must outlive the wait.
template <class T>
QCoro::Task<std::optional<T>> withinDeadline(TimerSource& timers, int ms, QCoro::Task<T> task) {
    using namespace timer_awaits_detail;
    const auto race = std::make_shared<Race<T>>();
    // Destroying the runner's handle does not stop it: an abandoned task finishes on its own.
    const QCoro::Task<> runner = runInto(std::move(task), race);
    const std::unique_ptr<TimerSource::Pending> deadline = timers.startOneShot(ms, [race] { race->settle(); });
    // A named awaiter: GCC 12 destroys a temporary in a co_await expression twice.
    RaceAwaiter<T> settled{race};
    co_await settled;
    if (race->error) std::rethrow_exception(race->error);
    co_return std::move(race->value);
}

}  // namespace morvane
