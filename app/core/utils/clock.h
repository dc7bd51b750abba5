// The wall clock as every time rule reads it, so that tests can set the time instead of waiting.
#pragma once

#include <cstdint>

namespace morvane {

class Clock {
public:
    virtual ~Clock() = default;

    // Whole milliseconds since the Unix epoch, rounded down.
    virtual std::int64_t nowMs() const = 0;
};

// The computer's clock; what the program runs on.
class SystemClock final : public Clock {
public:
    std::int64_t nowMs() const override;
};

}  // namespace morvane
