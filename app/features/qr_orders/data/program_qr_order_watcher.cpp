/*
 * Connects the QR order watcher to the running program by filling its dependencies with small
 * callables. Most of them ask a singleton at the moment they are called, so a new login, role or
 * alert setting is seen without building the watcher again. The activity log, the customers and
 * the tickets are held by reference instead.
 */
#include "features/qr_orders/data/program_qr_order_watcher.h"

#include "core/activity/activity_log.h"
#include "core/audio/order_announce_voice.h"
#include "core/audio/qr_order_announce.h"
#include "core/audio/windows_order_announcer.h"
#include "core/auth/auth_session.h"
#include "core/auth/permission_service.h"
#include "core/auth/platform/qt_app_lifecycle.h"
#include "core/data/stowbox_database.h"
#include "core/push/notification_inbox.h"
#include "core/push/push_notification_service.h"
#include "core/sync/sync_service.h"
#include "features/qr_orders/data/qr_order_customers.h"
#include "features/qr_orders/data/qr_order_tickets.h"

namespace morvane {

std::unique_ptr<QrOrderWatcher> makeProgramQrOrderWatcher(ActivityLog& activity, QrOrderCustomers& customers,
                                                          QrOrderTickets& tickets) {
    // Built on the first call and kept until the program ends, so it is still there after this
    // function returns. A second watcher would share it.
    static QtAppLifecycle lifecycle;
    return std::make_unique<QrOrderWatcher>(QrOrderWatcher::Dependencies{
        .api = QrOrderApi(),
        .lifecycle = lifecycle,
        .timers = QtTimerSource::instance(),
        .settings = StowboxDatabase::settingsBoxIfOpen,
        .signedIn = [] { return !AuthSession::instance().token().value_or(QString()).isEmpty(); },
        .kitchenLogin = [] { return PermissionService::instance().role() == StaffRole::kitchen; },
        .alertsOn = [] { return QrOrderAnnounce::instance().isOn(); },
        .hindi = [] { return OrderAnnounceVoice::instance().hindi(); },
        .addNotice = [](const QString& title, const QString& body, const QString& id,
                        const QString& route) { NotificationInbox::instance().addPush(title, body, id, route); },
        .recordActivity =
            [&activity](const QString& action, const QString& summary, const QString& entityId) {
                activity.record(action, QStringLiteral("orders"), summary, {.entityId = entityId});
            },
        .showToast = [](qint64 id, QString title, QString body,
                        QString route) -> QCoro::Task<> {
            // The texts are taken by value because this is a coroutine: its parameters live in its
            // own frame, while references could dangle once it is suspended.
            co_await PushNotificationService::instance().showQrOrder(id, std::move(title), std::move(body),
                                                                     std::move(route));
        },
        .announce = [](const QString& text,
                       bool hindi) { (void)WindowsOrderAnnouncer::instance().announce(text, hindi); },
        .prepareAnnouncements =
            [] {
                // Loads the same two objects that `alertsOn` and `hindi` ask later, so this
                // belongs before the first announcement.
                QrOrderAnnounce::instance().load();
                WindowsOrderAnnouncer::instance().bind();
                OrderAnnounceVoice::instance().load();
            },
        .rememberCustomers = [&customers](QList<QrOrder> orders) -> QCoro::Task<> {
            // The work is synchronous; co_return only gives the lambda the Task type expected of
            // it. The captured reference is read before any suspension, and a co_await placed
            // above it would end that.
            customers.remember(orders);
            co_return;
        },
        .pullFromPeers =
            [] {
                // Asks whether a sync service exists before touching the instance; without one
                // there is nothing to pull.
                if (SyncService::exists()) SyncService::instance().pullFromPeers();
            },
        .accepted = [&tickets](const QrOrder& order) { (void)tickets.printOnce(order); },
    });
}

}  // namespace morvane
