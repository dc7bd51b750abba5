// The shared services of the running app that the stores and screens are built on: one of each,
// made at start over the opened database and kept for the life of the process.
#pragma once

#include "core/activity/activity_log.h"
#include "core/app_timing.h"
#include "core/auth/platform/qt_app_lifecycle.h"
#include "core/auth/platform/qt_connectivity_monitor.h"
#include "core/business/business_profile_settings.h"
#include "core/startup/app_bootstrap.h"
#include "core/startup/desktop_startup.h"
#include "core/startup/open_shop.h"
#include "core/sync/server_sync_exchange.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/sync/sync_service.h"
#include "core/sync/sync_store_set.h"
#include "core/utils/clock.h"
#include "core/window/desktop_fullscreen.h"
#include "features/restaurant/data/restaurant_mode_settings.h"

namespace morvane {

class TimerSource;
class WindowChannel;

struct AppServices {
    // The database is open; `channel` (none without a hosting window), `syncExchange` (none:
    // the conversation with the back-office server) and what `timing` names outlive the services.
    explicit AppServices(WindowChannel* channel, SyncExchange* syncExchange = nullptr, AppTiming timing = {});
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The hosting window's calls; none without a hosting window.
    WindowChannel* const window;
    SystemClock systemClock;
    const Clock& clock;
    TimerSource& timers;
    SyncQueue syncQueue;
    SyncMeta syncMeta;
    QtConnectivityMonitor connectivity;
    QtAppLifecycle lifecycle;
    RestaurantModeSettings restaurantMode;
    BusinessProfileSettings businessProfile;
    SyncStoreSet syncStores;
    ServerSyncExchange serverExchange;
    // The only sync service of the process, for as long as the services live.
    SyncService sync;
    ActivityLog activityLog;
    DesktopFullscreen fullscreen;
    // The start of the process: the splash's run, the background start and the shop entry.
    AppBootstrap bootstrap;
    DesktopStartup startup;
    OpenShop openShop;
};

}  // namespace morvane
