// The computer's wall clock in epoch milliseconds and microseconds.
#include "core/utils/clock.h"

#include <chrono>

namespace morvane {

std::int64_t SystemClock::nowMs() const {
    using namespace std::chrono;
    return floor<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::nowUs() const {
    using namespace std::chrono;
    return floor<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace morvane
