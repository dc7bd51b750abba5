// The floor timers' beat and wall clock, moved by a test.
#pragma once

#include "features/restaurant/presentation/floor/run_ticker.h"

namespace morvane::test {

class FakeRunTicker final : public RunTicker {
public:
    std::int64_t nowMs() const override { return m_nowMs; }
    void setNow(std::int64_t ms) { m_nowMs = ms; }
    // One beat, `ms` after the last.
    void beat(std::int64_t ms = kIntervalMs) {
        m_nowMs += ms;
        if (m_running) emit ticked();
    }
    bool beating() const { return m_running; }

protected:
    void start() override { m_running = true; }
    void stop() override { m_running = false; }

private:
    std::int64_t m_nowMs = 1'780'000'000'000;
    bool m_running = false;
};

}  // namespace morvane::test
