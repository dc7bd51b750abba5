#include "core/app_services.h"

#include "core/data/stowbox_database.h"

namespace morvane {

AppServices::AppServices(WindowChannel* channel)
    : syncQueue(StowboxDatabase::syncQueueBox(), clock),
      syncMeta(StowboxDatabase::settingsBox(), syncQueue, clock),
      sync({.queue = syncQueue,
            .meta = syncMeta,
            .connectivity = connectivity,
            .timers = QtTimerSource::instance(),
            .clock = clock,
            .exchange = nullptr}),
      activityLog(StowboxDatabase::settingsBox(), clock),
      restaurantMode(StowboxDatabase::settingsBox()),
      businessProfile(StowboxDatabase::settingsBox(), restaurantMode, clock),
      fullscreen(StowboxDatabase::settingsBox(), channel) {}

}  // namespace morvane
