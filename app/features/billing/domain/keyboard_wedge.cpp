/*
 * typed() extends or restarts a run by the gap since the last character; enter() takes the run,
 * clears it and judges its length and timing.
 */
#include "features/billing/domain/keyboard_wedge.h"

namespace morvane {

void KeyboardWedge::typed(std::int64_t nowMs) {
    m_run = m_run > 0 && nowMs - m_lastMs <= kMaxGapMs ? m_run + 1 : 1;
    m_lastMs = nowMs;
}

std::optional<int> KeyboardWedge::enter(std::int64_t nowMs) {
    const int run = m_run;
    const bool inTime = nowMs - m_lastMs <= kMaxGapMs;
    m_run = 0;
    if (run < kMinLength || !inTime) return std::nullopt;
    return run;
}

}  // namespace morvane
