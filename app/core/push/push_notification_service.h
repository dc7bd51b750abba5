// The owner of the app's desktop notifications: it connects to the desktop's notification service
// (again at the next call when that failed), shows QR-order toasts, opens the route of a toast
// the user clicks (or keeps it for the splash screen while there is no router yet) and clears the
// tray. It also holds the entry through which a push-messaging client would hand over the
// server's push messages: filtered, shown as toasts and kept in the inbox. This desktop has no
// such client, so that entry, the device-token upload and the push switch stay off here.
//
// One service per process (`instance`), on the UI thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <optional>

#include "core/push/desktop_notifier.h"
#include "core/push/notification_inbox.h"
#include "core/push/push_message.h"

namespace morvane {

class Clock;

// A platform's push-messaging client: the device's token, none when it has none.
using DeviceTokenSource = std::function<QCoro::Task<std::optional<QString>>()>;

// What a picture's address answered.
struct ImageReply {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

class PushNotificationService final {
public:
    static constexpr int kRecentIds = 40;
    // QR-order toasts and order alerts; nothing else takes an id in this range.
    static constexpr int kQrTrayFirst = 700'000;
    static constexpr int kQrTrayLast = 799'999;
    static constexpr const char* kUserEnabledKey = "push_user_enabled";
    static constexpr const char* kTokenKey = "push_fcm_token";

    struct Dependencies {
        DesktopNotifier& notifier;  // everything borrowed outlives the service
        NotificationInbox& inbox;
        const Clock& clock;
        NotificationInbox::SettingsSource settings;
        // The QR-order announce switch, as its mirror file says.
        std::function<bool()> orderAlertsOn;
        // The session's API token; empty when signed out.
        std::function<QString()> apiToken;
        // `AuthApi::registerFcmToken`: true when the server took the token.
        std::function<QCoro::Task<bool>(QString pushToken, QString apiToken)> registerToken;
        // The picture of a push message: a GET of the address (already checked safe) with the
        // picture headers and a time-out of 8 s; throws on any failure.
        std::function<QCoro::Task<ImageReply>(QString address)> getImage;
        // None where the platform has no push-messaging client (this desktop): messaging stays off.
        DeviceTokenSource deviceToken{};
    };

    explicit PushNotificationService(Dependencies dependencies);
    PushNotificationService(const PushNotificationService&) = delete;
    PushNotificationService& operator=(const PushNotificationService&) = delete;

    // The program's service, over the session bus, the program's inbox and the open database.
    static PushNotificationService& instance();

    // Once per process, at start.
    QCoro::Task<> init();
    bool localReady() const { return m_localReady; }

    // Goes to a route; set once the router can take one. Until then a click's route waits.
    void setRouteOpener(std::function<void(const QString& route)> open);
    // The route a click asked for before the router was there, handed out once.
    std::optional<QString> takePendingRoute();

    // A silent, long toast under 700000 + (id mod 100000), opening `route` when clicked.
    QCoro::Task<> showQrOrder(qint64 id, QString title, QString body, QString route);
    // Closes the toasts of 700000 to 799999 and no others.
    QCoro::Task<> clearQrTray();
    QCoro::Task<> clearTray();

    // Push notifications are not offered on this desktop.
    bool notificationsEnabled() const { return false; }
    // "push_user_enabled" when it holds a flag, else on.
    bool userPushEnabled() const;
    // Uploads the device's messaging token when messaging is on, the user's switch is on and
    // someone is signed in; errors are only logged.
    QCoro::Task<> syncToken();
    // Sends `token` unless it is the one the server took last; stored once the server takes it.
    QCoro::Task<> uploadToken(QString token);

    // A push message from the back-office server.
    QCoro::Task<> onPushMessage(PushMessage message);
    QCoro::Task<> displayFromBackground(PushMessage message);
    QCoro::Task<> displayOrderAlert(nlohmann::ordered_json data);
    // A click on one of the app's toasts.
    void onTrayAction(const TrayResponse& response);

    // The route of a toast's payload: its data's route when it is a JSON object, the payload
    // itself when it begins with "/", else none.
    static std::optional<QString> routeFromPayload(const QString& payload);
    // 700000 + (order id mod 100000) for an order id above 0, else 710000 + a hash mod 80000.
    static int orderAlertId(const nlohmann::ordered_json& data);
    static int qrOrderTrayId(qint64 orderId);

private:
    // Whether the desktop's service is there; tries again while it is not.
    QCoro::Task<bool> ensureLocal();
    void openRoute(const QString& route);
    QCoro::Task<std::optional<QByteArray>> downloadHttpsImage(QString address);
    // False when the message was shown already; remembers it otherwise.
    bool rememberShown(const QString& id);
    std::optional<bool> storedFlag(const char* key) const;
    std::optional<QString> storedText(const char* key) const;

    Dependencies m_deps;
    bool m_initialised = false;
    bool m_localReady = false;
    bool m_saidUnavailable = false;  // the missing service was said once
    std::function<void(const QString&)> m_openRoute;
    std::optional<QString> m_pendingRoute;
    std::deque<QString> m_recentIds;  // oldest first
    qint64 m_messageSerial = 0;       // tells apart messages without an id within the run
};

}  // namespace morvane
