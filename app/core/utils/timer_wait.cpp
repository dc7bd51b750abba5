/*
 * Bridges a one-shot timer to a coroutine: the timer's callback finishes a promise whose future
 * the coroutine awaits.
 */
#include "core/utils/timer_wait.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <memory>

#include "core/utils/timer_source.h"

namespace morvane {

QCoro::Task<> waitOn(TimerSource& timers, int ms) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    // Held across the await, since dropping the handle would cancel the timer.
    const std::unique_ptr<TimerSource::Pending> pending =
        timers.startOneShot(ms, [promise] { promise->finish(); });
    co_await done;
}

}  // namespace morvane
