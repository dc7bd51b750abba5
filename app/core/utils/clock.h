// The wall clock as every time rule reads it, so that tests can set the time instead of waiting.
#pragma once

#include <cstdint>

namespace morvane {

class Clock {
public:
    virtual ~Clock() = default;

    // Whole milliseconds since the Unix epoch, rounded down.
    virtual std::int64_t nowMs() const = 0;
    // Whole microseconds since the Unix epoch, for stamps that must tell apart events of one
    // millisecond; clocks that only know milliseconds give those.
    virtual std::int64_t nowUs() const { return nowMs() * 1000; }
};

// The computer's clock; what the program runs on.
class SystemClock final : public Clock {
public:
    std::int64_t nowMs() const override;
    std::int64_t nowUs() const override;
};

}  // namespace morvane
