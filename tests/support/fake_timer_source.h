// Timers that fire only when a test moves the time on, in the order they fall due.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/utils/timer_source.h"

namespace morvane::test {

class FakeTimerSource final : public TimerSource {
public:
    std::int64_t nowMs() const override { return m_nowMs; }
    std::unique_ptr<Pending> startOneShot(int ms, std::function<void()> fire) override;

    // Moves the time on by `ms`, firing every timer due by then at its own time; timers that
    // those start are fired too when they fall due within the step.
    void advance(std::int64_t ms);
    int pendingCount() const;

private:
    struct Timer {
        std::uint64_t id;
        std::int64_t dueMs;
        std::function<void()> fire;
    };
    class Handle;

    std::int64_t m_nowMs = 0;
    std::uint64_t m_lastId = 0;
    std::shared_ptr<std::vector<Timer>> m_timers = std::make_shared<std::vector<Timer>>();
};

}  // namespace morvane::test
