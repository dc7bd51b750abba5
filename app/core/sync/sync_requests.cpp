/*
 * Passes sync requests on to the one sync service, or drops them while none exists.
 */
#include "core/sync/sync_requests.h"

#include "core/sync/sync_service.h"

namespace morvane {

void scheduleSync() {
    if (SyncService::exists()) SyncService::instance().scheduleSync();
}

void scheduleOrderSync() {
    if (SyncService::exists()) SyncService::instance().scheduleOrderSync();
}

}  // namespace morvane
