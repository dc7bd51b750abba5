// The computer's wall clock in epoch milliseconds.
#include "core/utils/clock.h"

#include <chrono>

namespace morvane {

std::int64_t SystemClock::nowMs() const {
    using namespace std::chrono;
    return floor<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace morvane
