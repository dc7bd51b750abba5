// The pull's current section and its change signal.
#include "core/sync/sync_pull_phase.h"

namespace morvane {

void SyncPullPhase::show(SyncPullSection section) {
    if (section == m_section) return;
    m_section = section;
    emit sectionChanged(section);
}

}  // namespace morvane
