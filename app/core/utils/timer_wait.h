// A pause inside a coroutine on the injectable timers, so screens that wait stay testable.
#pragma once

#include <qcoro/qcorotask.h>

namespace morvane {

class TimerSource;

// Completes after `ms` on `timers`, from the event loop rather than from inside the timer's own
// callback, so the caller may start or drop timers once it resumes. `timers` outlives the wait.
QCoro::Task<> waitOn(TimerSource& timers, int ms);

}  // namespace morvane
