// The run control of sync: when a run starts, which road it takes, and how its outcome is booked.
#include "core/sync/sync_service.h"

#include <QDebug>
#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <climits>
#include <map>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/auth/auth_session.h"
#include "core/auth/platform/connectivity_monitor.h"
#include "core/data/stowbox_database.h"
#include "core/sync/shop_sync.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/utils/clock.h"
#include "core/utils/timer_awaits.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/bill_model.h"
#include "features/product/data/product_model.h"
#include "features/shop/data/shop_model.h"

namespace morvane {

namespace {

constexpr int kBusyWaitRounds = 120;
constexpr int kBusyPauseMs = 100;

const QString kNoServer =
    QStringLiteral("Sync with the back-office server is not available in this version.");

SyncService* g_instance = nullptr;

// The push's own notice (the server kept another device's copy) is worth showing; its routine
// texts are not.
QString syncMessage(const QString& message, const QString& fallback) {
    if (message.isEmpty() || message == QStringLiteral("Pushed") ||
        message == QStringLiteral("Nothing to push"))
        return fallback;
    return message;
}

QString thrownText(const char* what) {
    QString text = QString::fromUtf8(what);
    static const QString kPrefix = QStringLiteral("Exception:");
    if (text.startsWith(kPrefix)) text = text.mid(kPrefix.size()).trimmed();
    return text;
}

std::optional<QString> sessionToken() {
    const std::optional<QString>& token = AuthSession::instance().token();
    if (!token || token->isEmpty()) return std::nullopt;
    return token;
}

}  // namespace

struct SyncService::State {
    explicit State(Dependencies dependencies) : deps(dependencies) {}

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

    bool busy() const { return running || currentRun || claimed; }
};

SyncService::SyncService(Dependencies dependencies) : m(std::make_unique<State>(dependencies)) {
    if (g_instance) throw std::logic_error("a sync service exists already");
    g_instance = this;
}

SyncService::~SyncService() {
    if (g_instance == this) g_instance = nullptr;
}

SyncService& SyncService::instance() {
    if (!g_instance) throw std::logic_error("no sync service has been made");
    return *g_instance;
}

bool SyncService::exists() {
    return g_instance != nullptr;
}

bool SyncService::running() const {
    return m->running;
}

int SyncService::revision() const {
    return m->revision;
}

bool SyncService::isOnline() const {
    return m->deps.connectivity.hasConnection();
}

bool SyncService::needsServerRestore() {
    return StowboxDatabase::productBox().isEmpty() && StowboxDatabase::billBox().isEmpty() &&
           StowboxDatabase::stockMovementBox().isEmpty() && StowboxDatabase::shopBox().isEmpty();
}

void SyncService::ensureShopSeededFromAuth() {
    ShopSync::seedFromSession(m->deps.meta);
}

QCoro::Task<> SyncService::applyShopMap(nlohmann::ordered_json shop) {
    ShopSync::applyMap(shop, true, m->deps.meta);
    ensureShopSeededFromAuth();
    co_return;
}

SyncService::ListenerId SyncService::addSyncListener(std::function<void()> listener) {
    const ListenerId id = ++m->lastListenerId;
    m->listeners.emplace(id, std::move(listener));
    return id;
}

void SyncService::removeSyncListener(ListenerId id) {
    m->listeners.erase(id);
}

void SyncService::stopPeriodicSync() {
    m->debounceTimer.reset();
    m->retryTimer.reset();
}

void SyncService::scheduleSync() {
    m->syncWanted = true;
    m->retryTimer.reset();
    m->debounceTimer = m->deps.timers.startOneShot(kDebounceMs, [this] {
        m->debounceTimer.reset();
        runScheduledInBackground();
    });
}

void SyncService::runScheduledInBackground() {
    runScheduled(*this);
}

QCoro::Task<> SyncService::runScheduled(SyncService& service) {
    try {
        co_await service.runScheduledNow();
    } catch (const std::exception& error) {
        // Only the offline mark can fail here (a box write); the next request tries again.
        qWarning().noquote()
            << QStringLiteral("The scheduled sync did not start: %1").arg(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> SyncService::runScheduledNow() {
    State& s = *m;
    if (!sessionToken()) {
        s.syncWanted = false;
        co_return;
    }
    if (!isOnline()) {
        // The request stays wanted: the network's return asks again.
        s.deps.meta.markPendingOffline();
        co_return;
    }
    if (s.busy()) {
        s.syncWanted = true;
        co_return;
    }
    const std::int64_t dueInMs = s.deps.queue.msUntilDue();
    if (dueInMs > 0 && !s.deps.queue.hasImmediatePending()) {
        // Every open record still waits for its back-off: asking the server now would only fail
        // them again sooner.
        s.retryTimer =
            s.deps.timers.startOneShot(static_cast<int>(std::min<std::int64_t>(dueInMs, INT_MAX)), [this] {
                m->retryTimer.reset();
                runScheduledInBackground();
            });
        co_return;
    }
    s.syncWanted = false;
    co_await syncNow();
}

QCoro::Task<SyncResult> SyncService::syncNow() {
    return syncNow(SyncOptions{});
}

QCoro::Task<SyncResult> SyncService::syncNow(SyncOptions options) {
    State& s = *m;
    if (s.busy()) {
        s.syncWanted = true;
        if (!options.force)
            co_return SyncResult{.ok = false, .message = QStringLiteral("Sync already running")};
        bool free = false;
        for (int round = 0; round < kBusyWaitRounds && !free; ++round) {
            if (s.currentRun) co_await s.currentRun->future();
            free = !s.busy();
            if (!free) co_await pauseFor(s.deps.timers, kBusyPauseMs);
        }
        if (!free) co_return SyncResult{.ok = true, .message = QStringLiteral("Sync finished")};
    }
    // No await lies between the check above and this claim.
    s.claimed = true;
    std::optional<SyncResult> refused;
    try {
        refused = refusal(options.force);
    } catch (const std::exception& error) {
        refused = SyncResult{.ok = false, .message = thrownText(error.what())};
    }
    if (refused) {
        s.claimed = false;
        co_return *refused;
    }
    const QString token = *sessionToken();

    SyncResult result;
    std::optional<QString> thrown;
    try {
        s.deps.meta.markAttempt();
        start();
        result = co_await road(token, options);
        book(result);
    } catch (const std::exception& error) {
        thrown = thrownText(error.what());
    } catch (...) {
        thrown = QStringLiteral("Sync failed");
    }
    if (thrown) {
        result = SyncResult{.ok = false, .message = *thrown};
        try {
            book(result);
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("A failed sync could not be booked: %1")
                                        .arg(QString::fromUtf8(error.what()));
        }
    }
    finish();
    co_return result;
}

std::optional<SyncResult> SyncService::refusal(bool force) {
    if (!sessionToken()) return SyncResult{.ok = false, .message = QStringLiteral("Not logged in")};
    if (isOnline()) return std::nullopt;
    if (!force) {
        m->deps.meta.markPendingOffline();
        return SyncResult{.ok = false, .message = QStringLiteral("Offline")};
    }
    m->deps.meta.markFailure(QStringLiteral("No internet connection"), true);
    return SyncResult{
        .ok = false,
        .message = QStringLiteral("No internet connection. Check Wi\u2011Fi/mobile data and try again.")};
}

void SyncService::start() {
    m->claimed = false;
    m->running = true;
    m->currentRun = std::make_shared<QPromise<void>>();
    m->currentRun->start();
    notifySynced();
}

void SyncService::finish() {
    State& s = *m;
    s.claimed = false;
    s.running = false;
    if (const std::shared_ptr<QPromise<void>> ended = std::move(s.currentRun)) ended->finish();
    notifySynced();
    if (s.syncWanted) {
        s.syncWanted = false;
        scheduleSync();
    }
}

QCoro::Task<SyncResult> SyncService::road(const QString& token, const SyncOptions& options) {
    SyncExchange* const exchange = m->deps.exchange;
    if (!exchange) co_return SyncResult{.ok = false, .message = kNoServer};
    const auto phase = [&options](const char* name) {
        if (options.onPhase) options.onPhase(QString::fromLatin1(name));
    };
    SyncMeta& meta = m->deps.meta;
    const bool restore = needsServerRestore();

    if (restore || options.preferServer) {
        phase("pull");
        const SyncResult pulled = co_await exchange->pull(token, {.sinceMsOverride = 0,
                                                                  .forceShop = options.preferServer,
                                                                  .downloadImages = options.downloadImages,
                                                                  .fastRestore = restore});
        if (!pulled.ok) co_return pulled;
        ensureShopSeededFromAuth();
        if (restore) {
            // The restored records count as pushed already: the next push sends only what changes
            // after this moment.
            if (meta.lastPushMs() < 1) meta.setLastPushMs(m->deps.clock.nowMs());
            notifySynced();
            co_return SyncResult{
                .ok = true, .message = QStringLiteral("Data restored from server"), .restored = true};
        }
        phase("push");
        const SyncResult pushed = co_await exchange->push(token, true);
        if (!pushed.ok) co_return pushed;
        notifySynced();
        co_return SyncResult{
            .ok = true,
            .message = syncMessage(pushed.message, QStringLiteral("Loaded shop details from server")),
            .restored = true};
    }

    phase("push");
    const SyncResult pushed = co_await exchange->push(token, meta.lastPushMs() < 1);
    if (!pushed.ok) co_return pushed;
    phase("pull");
    const SyncResult pulled = co_await exchange->pull(token, {.sinceMsOverride = std::nullopt,
                                                              .forceShop = false,
                                                              .downloadImages = options.downloadImages,
                                                              .fastRestore = false});
    if (!pulled.ok) co_return pulled;
    ensureShopSeededFromAuth();
    notifySynced();
    co_return SyncResult{.ok = true, .message = syncMessage(pushed.message, QStringLiteral("Synced"))};
}

void SyncService::book(const SyncResult& result) {
    SyncMeta& meta = m->deps.meta;
    SyncQueue& queue = m->deps.queue;
    if (result.ok) {
        meta.markSuccess();
        // Read now: the push has moved it to the cut of what it sent.
        queue.markOpenSynced(meta.lastPushMs());
        queue.pruneSynced();
        return;
    }
    meta.markFailure(result.message);
    queue.markOpenFailed(result.message);
}

void SyncService::notifySynced() {
    ++m->revision;
    std::vector<std::function<void()>> listeners;
    listeners.reserve(m->listeners.size());
    for (const auto& [id, listener] : m->listeners) listeners.push_back(listener);
    for (const std::function<void()>& listener : listeners) listener();
}

}  // namespace morvane
