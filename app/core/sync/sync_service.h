// Sync runs against the back-office server, one at a time: the debounce that folds a burst of
// local writes into one run, the retry timer that waits for the back-off of failed queue records,
// the forced run that waits for a busy one, the restore of an empty device, and the booking of
// every outcome in the sync settings and the outgoing queue. Around the runs: the live push of
// orders, the drain of a restore's older history, and the background rhythm of full syncs and
// quick pulls of the other counters' changes and of the restaurant floor.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/auth/platform/app_lifecycle.h"
#include "core/sync/sync_exchange.h"
#include "core/sync/sync_result.h"
#include "core/utils/timer_source.h"

#include <nlohmann/json_fwd.hpp>

namespace morvane {

class Clock;
class ConnectivityMonitor;
class SyncMeta;
class SyncQueue;

class SyncService final : private AppLifecycleObserver {
public:
    static constexpr int kDebounceMs = 1500;
    static constexpr int kFullSyncMs = 10'800'000;  // three hours
    static constexpr int kPeerPullMs = 20'000;
    static constexpr int kFloorPullMs = 1'000;
    static constexpr int kHistoryPages = 80;
    static constexpr int kHistoryWaitMs = 300;

    struct Dependencies {
        SyncQueue& queue;
        SyncMeta& meta;
        ConnectivityMonitor& connectivity;
        TimerSource& timers;
        const Clock& clock;
        // The push and pull; none in a build without the server conversation, where every run
        // that would talk to the server fails with a text that says so.
        SyncExchange* exchange = nullptr;
        // Whether the app is in the foreground; none: always.
        AppLifecycle* lifecycle = nullptr;
        // True while the checkout writes a sale: no scheduled run, live push or background pull
        // starts then. None: never.
        std::function<bool()> saleBeingWritten{};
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
    // in and online. A run that fails while records wait to be sent asks again by itself, and
    // so waits for their back-off (1 s after the first failure, growing to 3 minutes).
    void scheduleSync();
    // Completes with a result and never throws. (Two overloads, not a default argument: GCC
    // cannot use the options' member initialisers inside this class.)
    QCoro::Task<SyncResult> syncNow(SyncOptions options);
    QCoro::Task<SyncResult> syncNow();

    // After every save, void and return of a bill and every save of the restaurant floor: a
    // scheduled run, and the live push at once.
    void scheduleOrderSync();
    // Ends when the live push in progress, or the one started now, has ended; at once when signed
    // out or while a sale is written. At most one runs; requests meanwhile give one more after it.
    // One the server did not take is tried again after the same back-off as a failed run.
    QCoro::Task<> pushLiveOrders();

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
    void notifySynced();
    // Called when a floor pull changed the restaurant tables or sessions.
    ListenerId addFloorListener(std::function<void()> listener);
    void removeFloorListener(ListenerId id);

    // The server kept another device's copy of records changed here: each line (which record,
    // which value was not kept) goes to the notifications and to every lost-edit listener, the
    // window's toast among them.
    void tellLostEdits(const QStringList& lines);
    ListenerId addLostEditListener(std::function<void(const QString& line)> listener);
    void removeLostEditListener(ListenerId id);

    // The background rhythm: a full sync every three hours, a sync when the network comes back
    // after changes waited offline, a pull of the restaurant floor every second, and while the
    // app is in the foreground a pull of the other counters' changes every 20 s.
    void startPeriodicSync();
    // Every timer of this service cancelled, the watches ended; called when the root view goes.
    void stopPeriodicSync();

    // A quick pull of the other counters' changes; tells the sync listeners when it changed
    // data. Never fails; skipped while busy, offline, signed out or writing a sale. Once it got
    // through, whatever waited for the back-off of a failure goes at once; with nothing waiting,
    // it counts as a sync that succeeded, so a failure's notice goes.
    QCoro::Task<> pullFromPeers();
    // The pull alone, holding the running flag: "Not logged in", "Sync already running", or the
    // pull's result (an error becomes a failed result with its text).
    QCoro::Task<SyncResult> pullServerData();
    // The restaurant floor of the other counters; at most one at a time with one follow-up.
    QCoro::Task<> pullFloorFromPeers();
    // The pictures the start-up's sync left for later.
    QCoro::Task<> flushDeferredMedia();

private:
    struct State;

    void didChangeAppLifecycleState(AppLifecycleState state) override;
    bool saleBeingWritten() const;

    // The scheduled run, started by the debounce and retry timers without waiting for it.
    static QCoro::Task<> runScheduled(SyncService& service);
    void runScheduledInBackground();
    QCoro::Task<> runScheduledNow();
    // The answer of a run that may not start (signed out, offline), or none.
    std::optional<SyncResult> refusal(bool force);
    void start();
    void finish(const QString& token);
    // The server road or the normal road; throws what the exchange throws.
    QCoro::Task<SyncResult> road(const QString& token, const SyncOptions& options);
    void book(const SyncResult& result);
    // Local changes a restore of an empty device found still unsent: stamped anew after the
    // restore's push mark so the next push sends them.
    void keepLocalChanges();
    QCoro::Task<> pushLiveBody();
    // The server answered a pull: what waits for a failure's back-off is sent now.
    QCoro::Task<> serverReached();
    static QCoro::Task<> drainHistory(SyncService& service, QString token, HistoryCursor cursor);

    void startPeerPull();
    void stopPeerPull();
    void startFloorPull();
    void onConnectivity(bool connected);
    void notifyFloor();

    std::unique_ptr<State> m;
};

}  // namespace morvane
