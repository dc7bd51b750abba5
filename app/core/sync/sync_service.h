// Sync runs against the back-office server, one at a time: the debounce that folds a burst of
// local writes into one run, the retry timer that waits for the back-off of failed queue records,
// the forced run that waits for a busy one, the restore of an empty device, and the booking of
// every outcome in the sync settings and the outgoing queue.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/sync/sync_exchange.h"
#include "core/sync/sync_result.h"
#include "core/utils/timer_source.h"

#include <nlohmann/json_fwd.hpp>

namespace morvane {

class Clock;
class ConnectivityMonitor;
class SyncMeta;
class SyncQueue;

class SyncService final {
public:
    static constexpr int kDebounceMs = 1500;

    struct Dependencies {
        SyncQueue& queue;
        SyncMeta& meta;
        const ConnectivityMonitor& connectivity;
        TimerSource& timers;
        const Clock& clock;
        // The push and pull; none in a build without the server conversation, where every run
        // that would talk to the server fails with a text that says so.
        SyncExchange* exchange = nullptr;
    };

    struct SyncOptions {
        bool force = false;
        bool preferServer = false;
        bool downloadImages = true;
        // Told "pull" and "push" as the run enters those steps.
        std::function<void(const QString& phase)> onPhase{};
    };

    using ListenerId = int;

    // The service of the running app. Made once the database is open; everything borrowed
    // outlives it. While one lives it is `instance()`.
    explicit SyncService(Dependencies dependencies);
    ~SyncService();
    SyncService(const SyncService&) = delete;
    SyncService& operator=(const SyncService&) = delete;

    // The living service; throws std::logic_error when there is none.
    static SyncService& instance();
    static bool exists();

    // Returns at once and never fails: a run starts 1,500 ms after the last request, when signed
    // in and online.
    void scheduleSync();
    // Completes with a result and never throws. (Two overloads, not a default argument: GCC
    // cannot use the options' member initialisers inside this class.)
    QCoro::Task<SyncResult> syncNow(SyncOptions options);
    QCoro::Task<SyncResult> syncNow();

    bool running() const;
    // Grows by one with every call of the sync listeners.
    int revision() const;
    bool isOnline() const;
    // The boxes "products", "bills", "stock_movements" and "shop" are all empty.
    static bool needsServerRestore();
    // An empty or nameless shop record gets the signed-in user's shop name.
    void ensureShopSeededFromAuth();
    // The server's shop map applied to the shop record, then the name seeded from the session.
    // Throws std::invalid_argument for a map holding a value of the wrong kind, the shop record
    // unchanged; box write errors pass through.
    QCoro::Task<> applyShopMap(nlohmann::ordered_json shop);

    // Called when a run starts, ends or changed data.
    ListenerId addSyncListener(std::function<void()> listener);
    void removeSyncListener(ListenerId id);

    // The timers of this service are cancelled; called when the root view goes away.
    void stopPeriodicSync();

private:
    struct State;

    // The scheduled run, started by the debounce and retry timers without waiting for it.
    static QCoro::Task<> runScheduled(SyncService& service);
    void runScheduledInBackground();
    QCoro::Task<> runScheduledNow();
    // The answer of a run that may not start (signed out, offline), or none.
    std::optional<SyncResult> refusal(bool force);
    void start();
    void finish();
    // The server road or the normal road; throws what the exchange throws.
    QCoro::Task<SyncResult> road(const QString& token, const SyncOptions& options);
    void book(const SyncResult& result);
    void notifySynced();

    std::unique_ptr<State> m;
};

}  // namespace morvane
