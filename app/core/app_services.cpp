/*
 * Builds the app's services over the settings, stamp, queue and log boxes and ties them together
 * by reference. A change to the business profile stamps the shop settings and asks sync for a run,
 * the sync stores ask it for an order run, and the server exchange reports back to it. Members are
 * initialised in the order the header declares them, so a service must be declared after those its
 * constructor uses.
 */
#include "core/app_services.h"

#include "core/data/stowbox_database.h"
#include "core/sync/shop_settings_sync.h"
#include "features/billing/data/checkout_journal.h"

namespace morvane {

// An empty timing falls back to systemClock and Qt's timers.
AppServices::AppServices(WindowChannel* channel, SyncExchange* syncExchange, AppTiming timing)
    : window(channel),
      clock(timing.clock ? *timing.clock : systemClock),
      timers(timing.timers ? *timing.timers : QtTimerSource::instance()),
      syncQueue(StowboxDatabase::syncQueueBox(), clock),
      syncMeta(StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
               StowboxDatabase::stockStampsBox(), syncQueue, clock),
      restaurantMode(StowboxDatabase::settingsBox()),
      businessProfile(StowboxDatabase::settingsBox(), restaurantMode, clock,
                      [this] {
                          // Must not run during construction: sync is declared after
                          // businessProfile, so it does not exist yet when this callback is handed
                          // over.
                          syncMeta.touch(ShopSettingsSync::kEntity, ShopSettingsSync::kId);
                          sync.scheduleSync();
                      }),
      syncStores(syncMeta, syncQueue, businessProfile, clock, [this] { sync.scheduleOrderSync(); }),
      serverExchange(syncStores.stores(),
                     {.scheduleSync = [this] { sync.scheduleSync(); },
                      .notifySynced = [this] { sync.notifySynced(); },
                      .pushLiveOrders = [this] { sync.pushLiveOrders(); },
                      .lostEdits = [this](const QStringList& lines) { sync.tellLostEdits(lines); }}),
      sync({.queue = syncQueue,
            .meta = syncMeta,
            .connectivity = connectivity,
            .timers = timers,
            .clock = clock,
            .exchange = syncExchange ? syncExchange : &serverExchange,
            .lifecycle = &lifecycle,
            .saleBeingWritten = &CheckoutJournal::isWriting}),
      activityLog(StowboxDatabase::activityLogBox(), clock),
      fullscreen(StowboxDatabase::settingsBox(), channel),
      bootstrap({.sync = sync, .timers = timers}),
      startup(sync, bootstrap),
      openShop(sync, businessProfile) {}

}  // namespace morvane
