// A clock that stands still until a test moves it.
#pragma once

#include <cstdint>

#include "core/utils/clock.h"

namespace morvane::test {

class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t nowMs = 1'700'000'000'000) : m_nowMs(nowMs) {}

    std::int64_t nowMs() const override { return m_nowMs; }
    void setNowMs(std::int64_t nowMs) { m_nowMs = nowMs; }
    void advance(std::int64_t ms) { m_nowMs += ms; }

private:
    std::int64_t m_nowMs;  // epoch milliseconds
};

}  // namespace morvane::test
