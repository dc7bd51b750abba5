// The hidden way to the admin portal: seven taps on "About", each at most 2 seconds after the one
// before; a longer pause starts the count again.
#pragma once

#include <cstdint>
#include <optional>

namespace morvane {

class AboutTaps final {
public:
    static constexpr int kNeeded = 7;
    static constexpr std::int64_t kQuickGapUs = 2'000'000;  // a gap of exactly this still counts

    // The count with the tap at `nowUs` (microseconds); it starts again once it reached kNeeded.
    int tap(std::int64_t nowUs);

private:
    int m_count = 0;
    std::optional<std::int64_t> m_lastUs;  // of the tap before
};

}  // namespace morvane
