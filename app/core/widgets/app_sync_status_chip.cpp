#include "core/widgets/app_sync_status_chip.h"

#include "core/auth/platform/qt_connectivity_monitor.h"
#include "core/sync/sync_service.h"
#include "core/widgets/platform/desktop_animations.h"

namespace morvane {

SyncStatusChip* makeAppSyncStatusChip(const SyncMeta& meta, SyncStatusChip::Options options, QWidget* parent) {
    return new SyncStatusChip({.sync = SyncService::instance(),
                               .meta = meta,
                               .connectivity = std::make_unique<QtConnectivityMonitor>(),
                               .animationsOff = DesktopAnimations::turnedOff},
                              std::move(options), parent);
}

}  // namespace morvane
