#include "core/widgets/app_sync_status_chip.h"

#include "core/auth/platform/qt_connectivity_monitor.h"
#include "core/sync/sync_service.h"

namespace morvane {

SyncStatusChip* makeAppSyncStatusChip(const SyncMeta& meta, SyncStatusChip::Options options, QWidget* parent) {
    return new SyncStatusChip({.sync = SyncService::instance(),
                               .meta = meta,
                               .connectivity = std::make_unique<QtConnectivityMonitor>()},
                              std::move(options), parent);
}

}  // namespace morvane
