// Keeps the counter in step with the guests' QR orders on the back office: polls the list every
// 3 s (every second on a kitchen login) while the program is in use, publishes it with the count
// of new orders, and alerts the staff once to each order not alerted before, on this device or
// since it first saw orders: an inbox notice and an activity entry always, and a desktop toast, a
// ring and the order spoken while the announce switch is on. Orders already waiting when the
// program starts are marked as said without a sound.
#pragma once

#include <QList>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/auth/platform/app_lifecycle.h"
#include "core/startup/background_task.h"
#include "core/utils/timer_source.h"
#include "core/utils/value_notifier.h"
#include "features/restaurant/data/qr_order_api.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// One poll at a time: a tick, a refresh or a write that comes while one runs gets that one. A
// poll never waits for speech: it hands each announcement to the announcer's queue and goes on,
// so a kitchen bump is answered while an order is still being spoken.
class QrOrderWatcher final : public QObject, public BackgroundTask, private AppLifecycleObserver {
    Q_OBJECT

public:
    static constexpr int kPollMs = 3'000;
    static constexpr int kKitchenPollMs = 1'000;
    static constexpr int kPeerPullAgainMs = 3'000;
    static constexpr int kSaidLimit = 50;
    static constexpr const char* kSeenKey = "qr_order_seen_v1";
    static constexpr const char* kSaidKey = "qr_order_said_v1";

    struct Dependencies {
        QrOrderApi api;
        AppLifecycle& lifecycle;  // everything borrowed outlives the watcher
        TimerSource& timers;
        std::function<std::optional<stowbox::Box<stowbox::Value>>()> settings;
        std::function<bool()> signedIn;
        std::function<bool()> kitchenLogin;
        std::function<bool()> alertsOn;  // the announce switch
        std::function<bool()> hindi;     // the voice speaks Hindi
        std::function<void(const QString& title, const QString& body, const QString& id, const QString& route)>
            addNotice;
        std::function<void(const QString& action, const QString& summary, const QString& entityId)> recordActivity;
        // A desktop toast; not waited for.
        std::function<QCoro::Task<>(qint64 id, QString title, QString body, QString route)> showToast;
        // Queues the text behind what is being spoken; returns at once.
        std::function<void(const QString& text, bool hindi)> announce;
        // Loads the switch and the voice and readies the announcer, at every start.
        std::function<void()> prepareAnnouncements{};
        // Files the ordering guests as customers; none: they are not filed.
        std::function<QCoro::Task<>(QList<QrOrder>)> rememberCustomers{};
        std::function<void()> pullFromPeers{};
        // An order this counter moved from new to accepted, told once the server took it (its
        // kitchen ticket prints); none: nothing follows.
        std::function<void(const QrOrder& order)> accepted{};
    };

    explicit QrOrderWatcher(Dependencies dependencies);
    ~QrOrderWatcher() override;

    // Readies the announcements, follows the program's lifecycle and starts polling; a second
    // call only readies the announcements again.
    void start() override;
    void stop() override;

    // The running poll, else a new one; nothing without a session.
    QCoro::Task<> poll();

    // The last list the server gave, in its order; `ordersChanged` after every reply that
    // carried orders, and after one that emptied the list.
    const QList<QrOrder>& orders() const { return m_orders; }
    ValueNotifier<int>& newCount() { return m_newCount; }

    // The server's answer; after a change the server took, a poll that began after it, so the
    // list shown holds the change.
    QCoro::Task<bool> setStatus(std::int64_t id, QString status);
    QCoro::Task<bool> setPaid(std::int64_t id, bool paid);
    QCoro::Task<bool> closeSession(QString billNo, QList<std::int64_t> orderIds, std::int64_t sessionId);
    QCoro::Task<bool> resetSession(std::int64_t sessionId);

    // A push message of type "qr_order" and one of type "staff_ring". This desktop has no
    // push-messaging client, so nothing hands them over here yet.
    QCoro::Task<> fromPush(nlohmann::ordered_json data);
    QCoro::Task<> fromStaffRing(nlohmann::ordered_json data);

    // The toast number of an alert: the order id, else one of 10000 to 89999 from its texts.
    static qint64 notifyId(std::int64_t id, const QString& title, const QString& phrase);

signals:
    void ordersChanged();

private:
    struct Alert {
        QString body;
        std::int64_t id = 0;
        QString phrase;
        bool alert = false;
        QString title;
        bool ready = false;  // the phrase is already in the chosen language
        std::optional<QString> route{};
    };

    void didChangeAppLifecycleState(AppLifecycleState state) override;
    void startTimer();
    std::shared_ptr<QPromise<void>> beginPoll();
    QCoro::Task<> runPoll(std::shared_ptr<QPromise<void>> done);
    QCoro::Task<> pollBody();
    QCoro::Task<> pollStartedAfter(std::uint64_t serial);
    QCoro::Task<bool> afterWrite(QCoro::Task<bool> write);
    void publish(QList<QrOrder> orders);
    void announceNew(const QList<QrOrder>& list, bool firstPoll);
    void present(const Alert& alert);
    void speak(const QString& phrase, bool ready);
    QString alertTitle(const QString& orderNo) const;
    QString alertRoute() const;
    QString kitchenPhrase(const QrOrder& order) const;
    bool alreadySaid(std::int64_t id) const;
    void rememberSaid(const QList<std::int64_t>& ids);
    std::optional<std::int64_t> readSeen() const;
    QSet<std::int64_t> readSaid() const;
    void store(const char* key, stowbox::Value value);

    Dependencies m_deps;
    QList<QrOrder> m_orders;
    ValueNotifier<int> m_newCount{0};
    std::unique_ptr<TimerSource::Pending> m_pollTimer;
    std::unique_ptr<TimerSource::Pending> m_peerPullLater;
    std::shared_ptr<QPromise<void>> m_inFlight;
    std::uint64_t m_inFlightSerial = 0;
    std::uint64_t m_lastPollSerial = 0;  // of the last poll begun
    bool m_started = false;
    bool m_observing = false;
    bool m_firstPoll = true;
    QSet<std::int64_t> m_saidThisRun;  // said or marked since start; never pruned
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace morvane
