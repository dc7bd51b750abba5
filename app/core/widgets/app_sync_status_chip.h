// The status chip as the program places it: over the running sync service, a watch of the
// computer's network of its own and the desktop's animation switch.
#pragma once

#include "core/widgets/sync_status_chip.h"

namespace morvane {

SyncStatusChip* makeAppSyncStatusChip(const SyncMeta& meta, SyncStatusChip::Options options, QWidget* parent);

}  // namespace morvane
