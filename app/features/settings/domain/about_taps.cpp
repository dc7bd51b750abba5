/*
 * Counts a run of quick taps; after 7 the next tap gives 1 again.
 */
#include "features/settings/domain/about_taps.h"

namespace morvane {

int AboutTaps::tap(std::int64_t nowUs) {
    const bool quick = m_lastUs && nowUs - *m_lastUs <= kQuickGapUs;
    m_count = quick && m_count < kNeeded ? m_count + 1 : 1;
    m_lastUs = nowUs;
    return m_count;
}

}  // namespace morvane
