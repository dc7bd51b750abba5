/*
 * Fetches the order list on a timer, replaces m_orders with it and turns orders not yet told into
 * notices, toasts and speech. Callers share one promise for the running poll: a plain refresh
 * joins it, while a write waits out older polls by their serial numbers and then asks for a newer
 * one. Push messages pass through the same check of told ids as the polls, so an order that comes
 * both ways is told once. The coroutines test m_alive after a wait before they touch members,
 * since the watcher may be gone by then.
 */
#include "features/qr_orders/data/qr_order_watcher.h"

#include <QDebug>
#include <QStringList>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/audio/spoken_order_text.h"
#include "core/utils/json_text.h"
#include "core/utils/number_text.h"
#include "core/utils/stable_hash.h"
#include "features/qr_orders/data/stored_order_ids.h"
#include "features/restaurant/domain/table_caption.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

// The text of a key that is there and not null; none otherwise.
std::optional<QString> presentText(const Json& data, const char* key) {
    if (!data.is_object()) return std::nullopt;
    const auto found = data.find(key);
    if (found == data.end() || found->is_null()) return std::nullopt;
    return jsonValueText(*found);
}

}  // namespace

QrOrderWatcher::QrOrderWatcher(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

// Waiting coroutines hold their own pointer to the flag, so it outlives the watcher and tells them
// to leave its members alone. stop() then drops the observer and both timers, whose callbacks
// capture this.
QrOrderWatcher::~QrOrderWatcher() {
    *m_alive = false;
    stop();
}

void QrOrderWatcher::start() {
    if (m_deps.prepareAnnouncements) m_deps.prepareAnnouncements();
    if (!m_observing) {
        m_deps.lifecycle.addObserver(*this);
        m_observing = true;
    }
    if (m_started) return;
    m_started = true;
    startTimer();
    poll();
}

// A poll already running is not cancelled and still publishes its list. m_firstPoll is kept too,
// so after a stop and a new start the orders are not taken for a first list again if one had been
// read.
void QrOrderWatcher::stop() {
    if (m_observing) m_deps.lifecycle.removeObserver(*this);
    m_observing = false;
    m_started = false;
    m_pollTimer.reset();
    m_peerPullLater.reset();
}

void QrOrderWatcher::startTimer() {
    const int every = m_deps.kitchenLogin() ? kKitchenPollMs : kPollMs;
    // Assigning drops the pending tick, so a resume cannot leave two chains of ticks running. The
    // interval is read again at each arming, and the next tick is armed before the poll, so a slow
    // or failed poll does not end the chain.
    m_pollTimer = m_deps.timers.startOneShot(every, [this] {
        startTimer();
        poll();
    });
}

void QrOrderWatcher::didChangeAppLifecycleState(AppLifecycleState state) {
    switch (state) {
        // No look at m_started is needed: the watcher observes the lifecycle only between start
        // and stop.
        case AppLifecycleState::resumed:
            startTimer();
            poll();
            return;
        // On a desktop "inactive" only means another program has the focus: the counter is
        // still in sight, so it keeps polling.
        case AppLifecycleState::hidden:
        case AppLifecycleState::paused:
            m_pollTimer.reset();
            return;
        case AppLifecycleState::inactive:
        case AppLifecycleState::detached:
            return;
    }
}

QCoro::Task<> QrOrderWatcher::poll() {
    // The local pointer keeps the promise alive through the wait, as runPoll clears m_inFlight
    // before it finishes.
    std::shared_ptr<QPromise<void>> run = m_inFlight;
    if (!run) {
        if (!m_deps.signedIn()) co_return;
        run = beginPoll();
    }
    co_await run->future();
}

// m_inFlight and its serial are set before runPoll, which runs at once up to its first real wait.
// Were they set afterwards, a poll that ended without waiting would leave its finished promise
// behind, and every later caller would join that instead of polling.
std::shared_ptr<QPromise<void>> QrOrderWatcher::beginPoll() {
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_inFlight = done;
    m_inFlightSerial = ++m_lastPollSerial;
    runPoll(done);
    return done;
}

// m_inFlight is cleared before finish(), so a caller woken by it can begin a new poll. finish() is
// called even when the watcher is gone, or those awaiting the future would hang.
QCoro::Task<> QrOrderWatcher::runPoll(std::shared_ptr<QPromise<void>> done) {
    const std::shared_ptr<bool> alive = m_alive;
    co_await pollBody();
    if (*alive && m_inFlight == done) m_inFlight.reset();
    done->finish();
}

QCoro::Task<> QrOrderWatcher::pollBody() {
    const std::shared_ptr<bool> alive = m_alive;
    try {
        QList<QrOrder> list = co_await m_deps.api.list();
        if (!*alive) co_return;
        publish(list);
        if (m_deps.rememberCustomers) {
            co_await m_deps.rememberCustomers(list);
            if (!*alive) co_return;
        }
        announceNew(list, m_firstPoll);
        // Reached only after a list was read and handled: if the first poll fails, the next one
        // still counts as first, and orders waiting since before the start are not sounded.
        m_firstPoll = false;
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("QR order poll failed: ") + QString::fromUtf8(error.what());
    }
}

// The new list is in place before anyone is told. The count is set last, so a slot called directly
// by ordersChanged still reads the earlier newCount.
void QrOrderWatcher::publish(QList<QrOrder> orders) {
    // An empty reply after an empty one tells nobody; every other reply is news, even when it
    // lists the same orders again.
    const bool news = !orders.isEmpty() || !m_orders.isEmpty();
    m_orders = std::move(orders);
    const auto fresh = std::ranges::count_if(m_orders, [](const QrOrder& o) { return o.status == QLatin1String("new"); });
    if (news) emit ordersChanged();
    m_newCount.setValue(static_cast<int>(fresh));
}

// Say a write ends while poll 7 runs, so serial is 7: the loop waits for 7 to finish, then poll()
// begins 8. If another caller has begun 8 meanwhile, the loop ends because 8 is greater than 7,
// and poll() joins that one.
QCoro::Task<> QrOrderWatcher::pollStartedAfter(std::uint64_t serial) {
    const std::shared_ptr<bool> alive = m_alive;
    // A poll that was already running may have read the list before the change landed.
    while (*alive && m_inFlight && m_inFlightSerial <= serial) {
        const std::shared_ptr<QPromise<void>> older = m_inFlight;
        co_await older->future();
    }
    if (*alive) co_await poll();
}

QCoro::Task<bool> QrOrderWatcher::afterWrite(QCoro::Task<bool> write) {
    const std::shared_ptr<bool> alive = m_alive;
    const bool taken = co_await std::move(write);
    // The serial is read after the write has ended, so a poll begun while the write was under way
    // counts as too old as well.
    if (taken && *alive) co_await pollStartedAfter(m_lastPollSerial);
    co_return taken;
}

QCoro::Task<bool> QrOrderWatcher::setStatus(std::int64_t id, QString status) {
    // Only the counter that takes an order from new to accepted tells of it: an order accepted
    // already, or accepted again, is not the kitchen's twice.
    std::optional<QrOrder> accepting;
    // The order is copied before the write because a poll finishing during it may already list the
    // order as accepted, and the step from new could no longer be seen.
    if (status == QLatin1String("accepted"))
        for (const QrOrder& order : m_orders)
            if (order.id == id && order.status == QLatin1String("new")) accepting = order;
    const std::shared_ptr<bool> alive = m_alive;
    QCoro::Task<bool> write = m_deps.api.setStatus(id, std::move(status));
    const bool taken = co_await afterWrite(std::move(write));
    if (!taken || !accepting || !*alive || !m_deps.accepted) co_return taken;
    // If the refreshed list no longer holds the order, the copy taken before the write is handed
    // on.
    for (const QrOrder& order : m_orders)
        if (order.id == id) accepting = order;  // as the server has it now
    m_deps.accepted(*accepting);
    co_return taken;
}

QCoro::Task<bool> QrOrderWatcher::setPaid(std::int64_t id, bool paid) {
    co_return co_await afterWrite(m_deps.api.setPaid(id, paid));
}

QCoro::Task<bool> QrOrderWatcher::closeSession(QString billNo, QList<std::int64_t> orderIds, std::int64_t sessionId) {
    co_return co_await afterWrite(m_deps.api.closeSession(std::move(billNo), std::move(orderIds), sessionId));
}

QCoro::Task<bool> QrOrderWatcher::resetSession(std::int64_t sessionId) {
    co_return co_await afterWrite(m_deps.api.resetSession(sessionId));
}

void QrOrderWatcher::announceNew(const QList<QrOrder>& list, bool firstPoll) {
    const std::optional<std::int64_t> seen = readSeen();
    const QrOrderOpenSpeech speech = qrOrderOpenSpeech(firstPoll, list, readSaid(), seen);
    // These orders are remembered without a notice or a sound, so later polls and pushes find them
    // already said.
    if (!speech.toMark.isEmpty()) {
        QList<std::int64_t> ids;
        for (const QrOrder& order : speech.toMark) ids.append(order.id);
        rememberSaid(ids);
    }
    for (const QrOrder& order : speech.toAnnounce) {
        present({.body = order.body.isEmpty() ? order.phrase : order.body,
                 .id = order.id,
                 .phrase = kitchenPhrase(order),
                 .alert = m_deps.alertsOn(),
                 .title = alertTitle(order.orderNo),
                 .ready = true});
    }
    // max_element on an empty list would give the end iterator, which must not be dereferenced.
    if (list.isEmpty()) return;
    const std::int64_t highest =
        std::ranges::max_element(list, {}, [](const QrOrder& order) { return order.id; })->id;
    // The mark only rises: with 20 stored and 18 the highest in the list, 20 stays.
    if (!seen || *seen < highest) store(kSeenKey, stowbox::Value(highest));
}

// Ids from 1 up are orders and are told once; they are remembered before anything is shown. Id 0
// is a staff ring, which is not checked, so each ring is presented.
void QrOrderWatcher::present(const Alert& alert) {
    if (alert.id >= 1) {
        if (alreadySaid(alert.id)) return;
        rememberSaid({alert.id});
    }
    const QString route = alert.route.value_or(alertRoute());
    const QString id = alert.id >= 1 ? QStringLiteral("qr-order-") + QString::number(alert.id) : QString();
    // A notice that cannot be kept is only logged, so the activity entry, the toast and the speech
    // still follow.
    try {
        m_deps.addNotice(alert.title, alert.body, id, route);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("QR order notice not kept: ") + QString::fromUtf8(error.what());
    }
    const QString summary = alert.body.isEmpty() ? alert.title : alert.title + QStringLiteral(" · ") + alert.body;
    if (m_deps.recordActivity)
        m_deps.recordActivity(alert.id >= 1 ? QStringLiteral("notified") : QStringLiteral("staff_ring"), summary,
                          alert.id >= 1 ? QString::number(alert.id) : QString());
    // The switch silences only what comes after this line; the notice and the activity entry have
    // been made by now.
    if (!alert.alert) return;
    if (m_deps.showToast) m_deps.showToast(notifyId(alert.id, alert.title, alert.phrase), alert.title, alert.body, route);
    speak(alert.phrase, alert.ready);
}

void QrOrderWatcher::speak(const QString& phrase, bool ready) {
    if (!m_deps.alertsOn() || !m_deps.announce) return;
    // Read once, so the text and the voice that speaks it agree on the language.
    const bool hindi = m_deps.hindi();
    const QString text = ready ? phrase : spokenOrder(phrase, hindi);
    if (!text.isEmpty()) m_deps.announce(text, hindi);
}

qint64 QrOrderWatcher::notifyId(std::int64_t id, const QString& title, const QString& phrase) {
    if (id > 0) return id;
    // The same title and phrase give the same number. The bar keeps "ab" with "c" and "a" with
    // "bc" from being hashed as the same text.
    return static_cast<qint64>(stableHash(title + QLatin1Char('|') + phrase) % 80'000) + 10'000;
}

QString QrOrderWatcher::alertTitle(const QString& orderNo) const {
    QString title = m_deps.kitchenLogin() ? QStringLiteral("New kitchen order") : QStringLiteral("New QR order");
    if (!orderNo.isEmpty()) title += QLatin1Char(' ') + orderNo;
    return title;
}

QString QrOrderWatcher::alertRoute() const {
    return m_deps.kitchenLogin() ? QStringLiteral("/kitchen") : QStringLiteral("/settings/qr-orders");
}

QString QrOrderWatcher::kitchenPhrase(const QrOrder& order) const {
    QList<SpokenLine> lines;
    // Lines without a quantity are not spoken: tea 0, dosa 2, lassi 1 gives two spoken lines.
    for (const QrOrderLine& line : order.items)
        if (line.qty > 0) lines.append({line.name, QString::number(line.qty)});
    return kdsSpoken(m_deps.hindi(), lines, tableCaption(order.tableLabel));
}

bool QrOrderWatcher::alreadySaid(std::int64_t id) const {
    // The set in memory still answers for this run when the stored one has dropped an id beyond
    // its limit of 50 or could not be written.
    return m_saidThisRun.contains(id) || readSaid().contains(id);
}

void QrOrderWatcher::rememberSaid(const QList<std::int64_t>& ids) {
    QSet<std::int64_t> said = readSaid();
    bool added = false;
    for (const std::int64_t id : ids) {
        if (id < 1 || said.contains(id)) continue;
        said.insert(id);
        m_saidThisRun.insert(id);
        added = true;
    }
    // Written only when an id was added, so marking the same orders again costs no write.
    if (added) storeOrderIds(m_deps.settings(), kSaidKey, said, kSaidLimit);
}

std::optional<std::int64_t> QrOrderWatcher::readSeen() const {
    try {
        const auto settings = m_deps.settings();
        if (!settings) return std::nullopt;
        const std::optional<stowbox::Value> value = settings->get(stowbox::Key(kSeenKey));
        if (!value) return std::nullopt;
        if (value->is<std::int64_t>()) return value->as<std::int64_t>();
        // A number stored as a double is cut to a whole id, 41.0 to 41. The finite check comes
        // first because casting NaN or infinity to an integer is undefined.
        if (value->is<double>() && std::isfinite(value->as<double>()))
            return static_cast<std::int64_t>(value->as<double>());
    } catch (const std::exception&) {
        // Unreadable: never seen.
    }
    return std::nullopt;
}

QSet<std::int64_t> QrOrderWatcher::readSaid() const {
    return readOrderIds(m_deps.settings(), kSaidKey);
}

void QrOrderWatcher::store(const char* key, stowbox::Value value) {
    try {
        if (auto settings = m_deps.settings()) settings->put(stowbox::Key(key), std::move(value));
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("QR order setting not stored: ") + QString::fromUtf8(error.what());
    }
}

QCoro::Task<> QrOrderWatcher::fromPush(Json data) {
    const std::shared_ptr<bool> alive = m_alive;
    // Taken before the poll below, which clears m_firstPoll. A message that comes before the first
    // list was read is then kept as a notice but makes no sound.
    const bool wasFirstPoll = m_firstPoll;
    // Orders already waiting are marked first, so this message is judged against them.
    if (wasFirstPoll) co_await poll();
    if (!*alive) co_return;
    const QString idText = presentText(data, "order_id").value_or(presentText(data, "id").value_or(QString()));
    // Text that is not a number gives 0, and the message is then presented as one without an
    // order: no check for repeats and no search in the list.
    const std::int64_t id = idText.trimmed().toLongLong();
    QString phrase = presentText(data, "phrase").value_or(QString()).trimmed();
    const QString orderNo = presentText(data, "order_no").value_or(QString()).trimmed();
    const QString body = presentText(data, "body").value_or(phrase);
    if (!phrase.isEmpty() && !(id >= 1 && alreadySaid(id))) {
        std::optional<QrOrder> found;
        if (id >= 1) {
            // Still true only when the poll above failed; this is a second try at finding the
            // order.
            if (m_firstPoll) co_await poll();
            if (!*alive) co_return;
            const auto order = std::ranges::find(m_orders, id, &QrOrder::id);
            if (order != m_orders.end()) found = *order;
        }
        // An order found in the list is spoken from its own lines in the chosen language.
        // Otherwise the message's phrase stays, and ready is false so that speak() passes it
        // through spokenOrder.
        if (found) phrase = kitchenPhrase(*found);
        present({.body = body,
                 .id = id,
                 .phrase = phrase,
                 .alert = m_deps.alertsOn() && !wasFirstPoll,
                 .title = alertTitle(orderNo),
                 .ready = found.has_value()});
    }
    // The order was remembered in present(), so this refresh shows it in the list without telling
    // it again.
    if (!m_firstPoll) co_await poll();
}

QCoro::Task<> QrOrderWatcher::fromStaffRing(Json data) {
    const std::shared_ptr<bool> alive = m_alive;
    const bool wasFirstPoll = m_firstPoll;
    if (wasFirstPoll) co_await poll();
    if (!*alive) co_return;
    // Phrase and body stand in for each other: a message with only a body speaks that body, and
    // one with only a phrase shows the phrase.
    const QString phrase = presentText(data, "phrase").value_or(presentText(data, "body").value_or(QString())).trimmed();
    const QString title = presentText(data, "title").value_or(QStringLiteral("Order update"));
    const QString body = presentText(data, "body").value_or(phrase);
    QString route = presentText(data, "route").value_or(QStringLiteral("/tables"));
    // A route that does not begin with a slash is replaced by the tables page.
    if (!route.startsWith(QLatin1Char('/'))) route = QStringLiteral("/tables");
    present({.body = body,
             .id = 0,
             .phrase = phrase,
             .alert = m_deps.alertsOn() && !wasFirstPoll,
             .title = title,
             .route = route});
    // The other device's ticket change reaches the floor through a pull, now and once more later.
    if (m_deps.pullFromPeers) {
        m_deps.pullFromPeers();
        // A new ring replaces the pending second pull: two rings a second apart pull twice at
        // once, and then once more 3 s after the later ring.
        m_peerPullLater = m_deps.timers.startOneShot(kPeerPullAgainMs, [this] { m_deps.pullFromPeers(); });
    }
}

}  // namespace morvane
