// The sync service's background rhythm: the three-hourly full sync, the connectivity watch, the
// quick pull of other counters' changes while in the foreground, and the restaurant floor's pull
// every second whatever window is in front.
#include <QDebug>

#include "core/auth/platform/connectivity_monitor.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_service.h"
#include "core/sync/sync_service_state.h"

namespace morvane {

void armRepeating(TimerSource& timers, std::unique_ptr<TimerSource::Pending>& slot, int ms, std::function<void()> tick) {
    slot = timers.startOneShot(ms, [&timers, &slot, ms, tick] {
        // Armed again before the tick runs, so a tick that stops the rhythm also ends the timer.
        armRepeating(timers, slot, ms, tick);
        tick();
    });
}

void SyncService::startPeriodicSync() {
    State& s = *m;
    armRepeating(s.deps.timers, s.fullSyncTimer, kFullSyncMs, [this] {
        if (syncSessionToken()) scheduleSync();
    });
    s.deps.connectivity.watch([this](bool connected) { onConnectivity(connected); });
    s.watchingNetwork = true;
    if (s.deps.lifecycle && !s.observing) {
        s.deps.lifecycle->addObserver(*this);
        s.observing = true;
    }
    startPeerPull();
    startFloorPull();
}

void SyncService::stopPeriodicSync() {
    State& s = *m;
    s.fullSyncTimer.reset();
    stopPeerPull();
    s.floorPullTimer.reset();
    s.debounceTimer.reset();
    s.retryTimer.reset();
    s.liveRetryTimer.reset();
    if (s.watchingNetwork) {
        s.deps.connectivity.watch({});
        s.watchingNetwork = false;
    }
    if (s.observing) {
        s.deps.lifecycle->removeObserver(*this);
        s.observing = false;
    }
}

void SyncService::onConnectivity(bool connected) {
    State& s = *m;
    if (!connected) {
        s.wasOffline = true;
        return;
    }
    if (!s.wasOffline && !s.deps.meta.pendingOffline()) return;
    s.wasOffline = false;
    if (syncSessionToken()) scheduleSync();
}

// A restaurant's second counter, and the kitchen's screen, are seldom the window in front: the
// floor keeps coming to them every second. A floor pull with nothing new is one small request.
// Only the pull of bills and records waits for the foreground.
void SyncService::didChangeAppLifecycleState(AppLifecycleState state) {
    if (state != AppLifecycleState::resumed) {
        stopPeerPull();
        return;
    }
    startPeerPull();
    pullFromPeers();
}

void SyncService::startPeerPull() {
    armRepeating(m->deps.timers, m->peerPullTimer, kPeerPullMs, [this] {
        if (syncSessionToken()) pullFromPeers();
    });
}

void SyncService::stopPeerPull() {
    m->peerPullTimer.reset();
}

void SyncService::startFloorPull() {
    armRepeating(m->deps.timers, m->floorPullTimer, kFloorPullMs, [this] {
        if (syncSessionToken()) pullFloorFromPeers();
    });
    pullFloorFromPeers();
}

QCoro::Task<> SyncService::pullFromPeers() {
    if (!syncSessionToken() || saleBeingWritten() || m->busy() || !isOnline()) co_return;
    const SyncResult result = co_await pullServerData();
    if (!result.ok) co_return;
    if (result.changed) notifySynced();
    co_await serverReached();
}

QCoro::Task<> SyncService::serverReached() {
    State& s = *m;
    if (s.liveRetryTimer) {
        s.liveRetryTimer.reset();
        pushLiveOrders();
    }
    // A debounce under way sends new changes itself; a run or pull that started meanwhile books.
    if (s.debounceTimer || s.busy()) co_return;
    if (!s.deps.queue.openRecords().empty()) {
        s.retryTimer.reset();
        co_await syncNow();
        co_return;
    }
    if (s.deps.meta.lastSyncOk() || s.deps.meta.lastError().isEmpty()) co_return;
    // Nothing waits to be sent and the server answers: the failure on record is over.
    try {
        s.deps.meta.markSuccess();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("A sync that succeeded could not be booked: %1")
                                    .arg(QString::fromUtf8(error.what()));
        co_return;
    }
    notifySynced();
}

QCoro::Task<SyncResult> SyncService::pullServerData() {
    State& s = *m;
    const std::optional<QString> token = syncSessionToken();
    if (!token) co_return SyncResult{.ok = false, .message = QStringLiteral("Not logged in")};
    if (s.busy()) co_return SyncResult{.ok = false, .message = QStringLiteral("Sync already running")};
    if (!s.deps.exchange)
        co_return SyncResult{.ok = false, .message = noServerText()};
    s.running = true;
    SyncResult result;
    try {
        result = co_await s.deps.exchange->pull(*token, {});
    } catch (const std::exception& error) {
        result = SyncResult{.ok = false, .message = QString::fromUtf8(error.what())};
    }
    s.running = false;
    co_return result;
}

QCoro::Task<> SyncService::pullFloorFromPeers() {
    State& s = *m;
    const std::optional<QString> token = syncSessionToken();
    if (!token || saleBeingWritten()) co_return;
    if (s.floorBusy) {
        s.floorAgain = true;
        co_return;
    }
    if (!isOnline() || !s.deps.exchange) co_return;
    s.floorBusy = true;
    const bool changed = co_await s.deps.exchange->pullFloor(*token);
    if (changed) notifyFloor();
    s.floorBusy = false;
    if (s.floorAgain) {
        s.floorAgain = false;
        pullFloorFromPeers();
    }
}

QCoro::Task<> SyncService::flushDeferredMedia() {
    const std::optional<QString> token = syncSessionToken();
    if (!token || !m->deps.exchange) co_return;
    co_await m->deps.exchange->flushDeferredMedia(*token);
}

void SyncService::notifyFloor() {
    std::vector<std::function<void()>> listeners;
    for (const auto& [id, listener] : m->floorListeners) listeners.push_back(listener);
    for (const std::function<void()>& listener : listeners) listener();
}

}  // namespace morvane
