// The sync service's state, shared by the files of its runs and of its background rhythm.
#pragma once

#include <QPromise>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/sync/sync_queue.h"
#include "core/sync/sync_service.h"

namespace morvane {

struct SyncService::State {
    explicit State(Dependencies dependencies) : deps(std::move(dependencies)) {}

    Dependencies deps;
    bool running = false;
    bool syncWanted = false;
    // A run has passed the single-flight check and not yet set `running`; a second call in
    // between must find the service busy all the same.
    bool claimed = false;
    // Finished when the run of `syncNow` in progress ends; every waiter gets the same future.
    std::shared_ptr<QPromise<void>> currentRun;
    std::unique_ptr<TimerSource::Pending> debounceTimer;
    std::unique_ptr<TimerSource::Pending> retryTimer;
    int revision = 0;
    ListenerId lastListenerId = 0;
    std::map<ListenerId, std::function<void()>> listeners;
    std::map<ListenerId, std::function<void()>> floorListeners;
    std::map<ListenerId, std::function<void(const QString&)>> lostEditListeners;
    // Unsent local changes a restore found, with their stamps, re-stamped once the run is booked.
    std::vector<std::pair<SyncRef, std::int64_t>> localChanges;

    // The live push in progress, and whether another was asked for meanwhile.
    std::shared_ptr<QPromise<void>> liveInFlight;
    bool liveAgain = false;
    // A live push the server did not take waits here for its next try, after the back-off of
    // its failures in a row.
    std::unique_ptr<TimerSource::Pending> liveRetryTimer;
    int liveFailures = 0;

    // The background rhythm.
    std::unique_ptr<TimerSource::Pending> fullSyncTimer;
    std::unique_ptr<TimerSource::Pending> peerPullTimer;
    std::unique_ptr<TimerSource::Pending> floorPullTimer;
    bool floorBusy = false;
    bool floorAgain = false;
    bool observing = false;
    bool watchingNetwork = false;
    bool wasOffline = false;

    bool busy() const { return running || currentRun || claimed; }
};

// What a run says in a build without the server conversation.
QString noServerText();

// The session token when one is set and not empty.
std::optional<QString> syncSessionToken();

// A timer that fires `tick` every `ms` until `slot` is reset.
void armRepeating(TimerSource& timers, std::unique_ptr<TimerSource::Pending>& slot, int ms, std::function<void()> tick);

}  // namespace morvane
