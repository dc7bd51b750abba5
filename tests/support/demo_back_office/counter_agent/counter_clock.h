// The clock of a counter that a test drives: the computer's time, moved on by however far the
// test has moved the counter's timers, so stamps keep their order against the server's and the
// other counter's while a back-off of minutes passes at once.
#pragma once

#include <QDateTime>

#include "core/utils/clock.h"
#include "core/utils/timer_source.h"

namespace morvane::demo {

class CounterClock final : public Clock {
public:
    // `timers` outlives the clock; its time starts at 0 and only moves forward.
    explicit CounterClock(const TimerSource& timers) : m_timers(timers) {}

    std::int64_t nowMs() const override { return QDateTime::currentMSecsSinceEpoch() + m_timers.nowMs(); }

private:
    const TimerSource& m_timers;
};

}  // namespace morvane::demo
