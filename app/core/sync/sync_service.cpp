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
#include "core/push/notification_inbox.h"
#include "core/sync/shop_sync.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/sync/sync_service_state.h"
#include "core/utils/clock.h"
#include "core/utils/timer_awaits.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/bill_model.h"
#include "features/product/data/product_model.h"
#include "features/shop/data/shop_model.h"

namespace morvane {

namespace {

// A forced run pauses at most 120 times for 100 ms, 12 s in all, besides the time it spends
// awaiting a run in progress.
constexpr int kBusyWaitRounds = 120;
constexpr int kBusyPauseMs = 100;


// The one service, not owned here: its constructor sets this and its destructor clears it.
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
    // An error text "Exception: disk full" is shown as "disk full"; the prefix is cut only at the
    // very start.
    QString text = QString::fromUtf8(what);
    static const QString kPrefix = QStringLiteral("Exception:");
    if (text.startsWith(kPrefix)) text = text.mid(kPrefix.size()).trimmed();
    return text;
}

}  // namespace

QString noServerText() {
    return QStringLiteral("No back-office server is set up.");
}

// An empty token counts as none, so callers need only check whether there is a value.
std::optional<QString> syncSessionToken() {
    const std::optional<QString>& token = AuthSession::instance().token();
    if (!token || token->isEmpty()) return std::nullopt;
    return token;
}

SyncService::SyncService(Dependencies dependencies) : m(std::make_unique<State>(std::move(dependencies))) {
    // Throwing here leaves the first service in place: the destructor does not run for an object
    // whose constructor threw, so g_instance is not cleared.
    if (g_instance) throw std::logic_error("a sync service exists already");
    g_instance = this;
}

SyncService::~SyncService() {
    stopPeriodicSync();
    if (g_instance == this) g_instance = nullptr;
}

SyncService& SyncService::instance() {
    if (!g_instance) throw std::logic_error("no sync service has been made");
    return *g_instance;
}

bool SyncService::exists() {
    return g_instance != nullptr;
}

// True during a run and also while a page of older history is pulled. The claim that syncNow holds
// before its run starts is not counted here.
bool SyncService::running() const {
    return m->running;
}

int SyncService::revision() const {
    return m->revision;
}

bool SyncService::isOnline() const {
    return m->deps.connectivity.hasConnection();
}

// One record in any of the four boxes is enough to rule out a restore, and the run then takes the
// ordinary road of push and pull.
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
    // The three kinds of listener draw their ids from one counter, so an id belongs to one kind
    // only and must be removed through the method of that kind.
    const ListenerId id = ++m->lastListenerId;
    m->listeners.emplace(id, std::move(listener));
    return id;
}

void SyncService::removeSyncListener(ListenerId id) {
    m->listeners.erase(id);
}

SyncService::ListenerId SyncService::addFloorListener(std::function<void()> listener) {
    const ListenerId id = ++m->lastListenerId;
    m->floorListeners.emplace(id, std::move(listener));
    return id;
}

void SyncService::removeFloorListener(ListenerId id) {
    m->floorListeners.erase(id);
}

void SyncService::tellLostEdits(const QStringList& lines) {
    for (const QString& line : lines) {
        NotificationInbox::instance().addPush(QStringLiteral("Your change was not kept"), line, QString(), QString());
        // A listener may go while it is told: each is looked up again.
        std::vector<ListenerId> ids;
        // The ids are copied before anyone is told, because a listener that removes itself or
        // another would break a walk over the map itself.
        for (const auto& [id, listener] : m->lostEditListeners) ids.push_back(id);
        for (const ListenerId id : ids)
            if (const auto found = m->lostEditListeners.find(id); found != m->lostEditListeners.end()) found->second(line);
    }
}

SyncService::ListenerId SyncService::addLostEditListener(std::function<void(const QString& line)> listener) {
    const ListenerId id = ++m->lastListenerId;
    m->lostEditListeners.emplace(id, std::move(listener));
    return id;
}

void SyncService::removeLostEditListener(ListenerId id) {
    m->lostEditListeners.erase(id);
}

bool SyncService::saleBeingWritten() const {
    // The check is optional: without one, no sale is ever taken to be in progress.
    return m->deps.saleBeingWritten && m->deps.saleBeingWritten();
}

void SyncService::scheduleSync() {
    // Noted before the sale check, so a request made during a sale is not lost even though no
    // timer is started for it.
    m->syncWanted = true;
    // The checkout asks again once the sale is written.
    if (saleBeingWritten()) return;
    m->retryTimer.reset();
    // A new request replaces the timer of the one before, so a burst of changes leads to one run
    // after the last of them. The retry timer is dropped above because this run comes in its
    // place.
    m->debounceTimer = m->deps.timers.startOneShot(kDebounceMs, [this] {
        m->debounceTimer.reset();
        runScheduledInBackground();
    });
}

void SyncService::runScheduledInBackground() {
    runScheduled(*this);
}

// Nobody awaits this task, so an exception has no caller to reach and must be caught here.
QCoro::Task<> SyncService::runScheduled(SyncService& service) {
    try {
        co_await service.runScheduledNow();
    } catch (const std::exception& error) {
        // Only the offline mark can fail here (a box write); the next request tries again.
        qWarning().noquote()
            << QStringLiteral("The scheduled sync did not start: %1").arg(QString::fromUtf8(error.what()));
    }
}

// The order of the checks decides what becomes of the request. Without a session it is withdrawn;
// during a sale, offline or while busy it stays wanted, and in the busy case finish() schedules it
// again.
QCoro::Task<> SyncService::runScheduledNow() {
    State& s = *m;
    if (saleBeingWritten()) co_return;
    if (!syncSessionToken()) {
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
    // The wait is 0 for an empty queue as well, so a run with nothing to send still goes ahead and
    // pulls. Only when every pending or failed record lies in the future is the run put off, until
    // the earliest of them is due.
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
    // Cleared before the run, not after: a request that arrives while it is under way sets the
    // mark again, and finish() finds it.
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
        // There is a run to await only when syncNow started the work. The history drain marks the
        // service busy without one, and for that the pause is what lets time pass. The state is
        // read again after each wait, since other work may have begun meanwhile.
        for (int round = 0; round < kBusyWaitRounds && !free; ++round) {
            if (s.currentRun) co_await s.currentRun->future();
            free = !s.busy();
            if (!free) co_await pauseFor(s.deps.timers, kBusyPauseMs);
        }
        // The other work is still busy: this run did not happen, and must not look as if it had.
        if (!free) co_return SyncResult{.ok = false, .message = QStringLiteral("Sync already running")};
    }
    // No await lies between the check above and this claim.
    s.claimed = true;
    // The claim keeps other callers out until start() turns it into a run. A refusal, or a failed
    // box write while refusing, must give it back, or the service would stay busy for good.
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
    // Safe to dereference: refusal() has just found a token and nothing was awaited since. The
    // copy serves the whole run, even if the session ends during it.
    const QString token = *syncSessionToken();

    SyncResult result;
    std::optional<QString> thrown;
    try {
        s.deps.meta.markAttempt();
        start();
        result = co_await road(token, options);
        // Booking and keeping the local changes lie inside the try, so a box write that fails
        // there turns a run that worked into a failed one.
        book(result);
        if (result.ok) keepLocalChanges();
    } catch (const std::exception& error) {
        thrown = thrownText(error.what());
    } catch (...) {
        thrown = QStringLiteral("Sync failed");
    }
    // The failure is booked in a try of its own. If that fails too, it is only logged, because
    // finish() below must still be reached to free the service.
    if (thrown) {
        result = SyncResult{.ok = false, .message = *thrown};
        try {
            book(result);
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("A failed sync could not be booked: %1")
                                        .arg(QString::fromUtf8(error.what()));
        }
    }
    // Only a run that worked may carry these over. After a failure they are dropped here, so the
    // next run does not meet an old list.
    m->localChanges.clear();
    // A failed run leaves its records waiting for their back-off: the scheduled run that this
    // asks for arms the retry timer for them.
    if (!result.ok && !s.deps.queue.openRecords().empty()) s.syncWanted = true;
    // Comes after the booking, so that callers who waited for this run, and the run scheduled
    // next, find the queue with its new statuses and due times.
    finish(token);
    co_return result;
}

// The session is checked before the network. Offline, an unforced run only leaves a mark that work
// is pending, while a forced one is recorded as a failure and gets the longer text.
std::optional<SyncResult> SyncService::refusal(bool force) {
    if (!syncSessionToken()) return SyncResult{.ok = false, .message = QStringLiteral("Not logged in")};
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
    // The claim passes into the running mark with no await between, so no other run can slip in.
    // The promise is what a forced syncNow waits on, and listeners are told so that they see the
    // run begin.
    m->claimed = false;
    m->running = true;
    m->currentRun = std::make_shared<QPromise<void>>();
    m->currentRun->start();
    notifySynced();
}

void SyncService::finish(const QString& token) {
    State& s = *m;
    // The claim is cleared here too, since a run that failed before start() still holds it.
    s.claimed = false;
    s.running = false;
    // Moved out first, so the member is already empty and the marks are down when the waiting
    // callers wake. It is null when the run failed before start() made it.
    if (const std::shared_ptr<QPromise<void>> ended = std::move(s.currentRun)) ended->finish();
    notifySynced();
    if (s.deps.exchange) {
        // The drain is started without being awaited and goes on after this run. It can begin only
        // because the running mark was taken down above.
        if (const std::optional<HistoryCursor> history = s.deps.exchange->takePendingHistory())
            drainHistory(*this, token, *history);
    }
    if (s.syncWanted) {
        s.syncWanted = false;
        scheduleSync();
    }
}

// A run takes one of three roads: an empty device pulls everything and pushes nothing,
// preferServer pulls everything and then pushes, and any other run pushes first and pulls what is
// new. Token and options are references into syncNow, which awaits this task, so they hold across
// each co_await.
QCoro::Task<SyncResult> SyncService::road(const QString& token, const SyncOptions& options) {
    SyncExchange* const exchange = m->deps.exchange;
    if (!exchange) co_return SyncResult{.ok = false, .message = noServerText()};
    const auto phase = [&options](const char* name) {
        if (options.onPhase) options.onPhase(QString::fromLatin1(name));
    };
    SyncMeta& meta = m->deps.meta;
    // Read once before the pull, which fills the boxes this looks at.
    const bool restore = needsServerRestore();

    if (restore || options.preferServer) {
        // Changes made here before the restore, not yet sent: the restore must not take them for
        // pushed.
        if (restore) {
            m->localChanges.clear();
            for (SyncRef& ref : m->deps.queue.openRecords()) {
                // The stamp is read before the reference is moved into the list, and before the
                // pull, so keepLocalChanges can later tell whether the record is still the one
                // changed here.
                const std::int64_t stamp = meta.updatedAt(ref.entity, ref.id);
                m->localChanges.emplace_back(std::move(ref), stamp);
            }
        }
        phase("pull");
        const SyncResult pulled = co_await exchange->pull(token, {.sinceMsOverride = 0,
                                                                  .forceShop = options.preferServer,
                                                                  .downloadImages = options.downloadImages,
                                                                  .fastRestore = restore});
        // Returning here leaves the push mark where it was, so a failed restore does not make
        // unsent changes look sent.
        if (!pulled.ok) co_return pulled;
        ensureShopSeededFromAuth();
        if (restore) {
            // The restored records count as pushed already: the next push sends only what changes
            // after this moment.
            if (meta.lastPushMs() < 1)
                meta.setLastPushMs(m->deps.clock.nowMs());
            else
                m->localChanges.clear();  // stamped after an earlier mark, they go with the next push
            notifySynced();
            co_return SyncResult{
                .ok = true, .message = QStringLiteral("Data restored from server"), .restored = true};
        }
        phase("push");
        // The flag is true whatever the mark says; the ordinary road below sets it only while
        // nothing has been pushed.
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
    // A failed push ends the run before the pull, and its message becomes the message of the run.
    if (!pushed.ok) co_return pushed;
    phase("pull");
    const SyncResult pulled = co_await exchange->pull(token, {.sinceMsOverride = std::nullopt,
                                                              .forceShop = false,
                                                              .downloadImages = options.downloadImages,
                                                              .fastRestore = false});
    if (!pulled.ok) co_return pulled;
    ensureShopSeededFromAuth();
    notifySynced();
    // The text comes from the push, since its notice is the one worth showing; the pull's own
    // message is not passed on.
    co_return SyncResult{.ok = true, .message = syncMessage(pushed.message, QStringLiteral("Synced"))};
}

void SyncService::book(const SyncResult& result) {
    SyncMeta& meta = m->deps.meta;
    SyncQueue& queue = m->deps.queue;
    if (result.ok) {
        // With a cut of 5,000 a record changed at 5,000 is closed and one changed at 5,001 stays
        // open for the next run. Pruning comes after a success only.
        meta.markSuccess();
        // Read now: the push has moved it to the cut of what it sent.
        queue.markOpenSynced(meta.lastPushMs());
        queue.pruneSynced();
        return;
    }
    meta.markFailure(result.message);
    // One failed run counts against every open record, including those it never got to send, and
    // each then waits by its own retry count.
    queue.markOpenFailed(result.message);
}

void SyncService::keepLocalChanges() {
    State& s = *m;
    if (s.localChanges.empty()) return;
    // With the push mark at 5,000, a change stamped 4,200 is stamped again as 5,001. Left at 4,200
    // it would lie before the mark and the next push would take it for sent. A stamp already later
    // than the mark is kept.
    const std::int64_t after = s.deps.meta.lastPushMs() + 1;
    for (const auto& [ref, stamp] : s.localChanges) {
        // A record the restore replaced with a server copy is the server's now.
        const std::optional<ChangeStamp> now = s.deps.meta.changeStamp(ref.entity, ref.id);
        // A stamp that differs from the noted one belongs to a later change, which needs no help
        // from here; one that is gone leaves nothing to send.
        if (!now || now->origin == ChangeOrigin::server || now->atMs != stamp) continue;
        s.deps.meta.touch(ref.entity, ref.id, {.atMs = std::max(after, stamp)});
    }
    s.localChanges.clear();
    // finish() follows in the same run and turns this into a scheduled run that sends them.
    s.syncWanted = true;
}

void SyncService::scheduleOrderSync() {
    scheduleSync();
    pushLiveOrders();
}

// Only one live push is out at a time. Calls that come during it set one mark and wait for it to
// end, so three of them lead to a single further push, which takes in what all three changed.
QCoro::Task<> SyncService::pushLiveOrders() {
    State& s = *m;
    if (!syncSessionToken() || saleBeingWritten()) co_return;
    // The copy keeps the promise alive across the await, since the push that made it lets go of
    // the member when it ends.
    if (const std::shared_ptr<QPromise<void>> inFlight = s.liveInFlight) {
        s.liveAgain = true;
        co_await inFlight->future();
        co_return;
    }
    const auto push = std::make_shared<QPromise<void>>();
    push->start();
    s.liveInFlight = push;
    co_await pushLiveBody();
    // Cleared before the promise is finished, so a caller that wakes and asks again does not find
    // a push that is already over.
    if (s.liveInFlight == push) s.liveInFlight.reset();
    push->finish();
    if (s.liveAgain) {
        s.liveAgain = false;
        pushLiveOrders();
    }
}

QCoro::Task<> SyncService::pushLiveBody() {
    State& s = *m;
    const std::optional<QString> token = syncSessionToken();
    // Giving up here starts no retry timer and counts no failure; the scheduled run that
    // scheduleOrderSync asked for remains.
    if (!token || !isOnline() || !s.deps.exchange) co_return;
    if (co_await s.deps.exchange->pushLive(*token)) {
        s.liveFailures = 0;
        s.liveRetryTimer.reset();
        co_return;
    }
    // Raised before the delay is looked up, so the first failure waits 1 s, the second 4 s and,
    // from the fifth on, 180 s. A push that works sets the count back to 0.
    ++s.liveFailures;
    s.liveRetryTimer = s.deps.timers.startOneShot(static_cast<int>(SyncQueue::backoffMs(s.liveFailures)), [this] {
        m->liveRetryTimer.reset();
        pushLiveOrders();
    });
}

// Token and cursor are taken by value because the drain outlives the finish() that starts it. It
// pulls a limited number of pages and lets go of the service between them, so a waiting run can go
// first.
QCoro::Task<> SyncService::drainHistory(SyncService& service, QString token, HistoryCursor cursor) {
    State& s = *service.m;
    for (int page = 0; page < kHistoryPages && cursor.hasMore(); ++page) {
        while (s.busy()) co_await pauseFor(s.deps.timers, kHistoryWaitMs);
        // Nothing is awaited between the busy check and this mark, so no run can start in between.
        // It makes syncNow treat the page as work in progress.
        s.running = true;
        std::optional<HistoryCursor> next;
        try {
            next = co_await s.deps.exchange->pullHistoryPage(token, cursor);
        } catch (const std::exception& error) {
            // A page that fails ends the drain; the older records come with a later full pull.
            qWarning().noquote() << QStringLiteral("[sync] history drain ended: %1").arg(QString::fromUtf8(error.what()));
            // Without this the service would stay busy after a failed page and no later run could
            // start.
            s.running = false;
            co_return;
        }
        // Free first: listeners that wait for the end of sync work reload now.
        s.running = false;
        service.notifySynced();
        // No further cursor means the history is complete.
        if (!next) co_return;
        cursor = *next;
    }
}

void SyncService::notifySynced() {
    // Raised before anyone is told, so a listener that reads revision() sees the new number.
    ++m->revision;
    // The listeners are copied, so one that adds or removes listeners does not disturb the walk.
    // One removed during the round is still called in it, and one added waits for the next.
    std::vector<std::function<void()>> listeners;
    listeners.reserve(m->listeners.size());
    for (const auto& [id, listener] : m->listeners) listeners.push_back(listener);
    for (const std::function<void()>& listener : listeners) listener();
}

}  // namespace morvane
