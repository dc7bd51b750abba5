/*
 * Turns QR orders, server push messages and toast clicks into desktop toasts, inbox notices and
 * opened routes. Showing and clearing go through ensureLocal, which starts the notifier on first
 * need and tries again until that succeeds. A push message is sorted by type in onPushMessage and
 * ends either as an order alert, which is a toast only, or in displayFromBackground, which drops
 * repeats, shows a toast and keeps a notice in the inbox. A click comes back with the toast's
 * payload, from which its route is worked out and opened or kept for later.
 */
#include "core/push/push_notification_service.h"

#include <QDBusConnection>
#include <QDebug>
#include <QUrl>

#include <cstdlib>
#include <exception>
#include <utility>

#include "core/audio/qr_order_announce.h"
#include "core/auth/auth_api.h"
#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/push/platform/freedesktop_notifier.h"
#include "core/push/push_payload.h"
#include "core/push/push_pictures.h"
#include "core/push/push_routes.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"
#include "core/utils/stable_hash.h"

namespace morvane {

namespace {

constexpr int kImageTimeoutMs = 8'000;

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

// The GET of a push picture: the address's own server, never with a token.
QCoro::Task<ImageReply> getPushImage(QString address) {
    const QUrl url(address);
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    // Without a port in the address, port() is -1, and setting -1 leaves the origin without one,
    // so the scheme's default applies.
    origin.setPort(url.port());
    HttpRequest request{.path = url.path(QUrl::FullyEncoded),
                        .query = QUrlQuery(url.query(QUrl::FullyEncoded)),
                        .timeout = std::chrono::milliseconds(kImageTimeoutMs),
                        .headers = {{"Accept", "image/jpeg,image/png,image/webp,image/*"},
                                    {"User-Agent", "Morvane/1.4"}},
                        .maxBodyBytes = kPushImageMaxBytes};
    if (request.path.isEmpty()) request.path = QStringLiteral("/");
    const HttpClient client(HttpClient::Options{.baseUrl = origin});
    const HttpResponse response = co_await client.send(std::move(request));
    co_return ImageReply{.status = response.status, .contentType = response.header("content-type"),
                         .body = response.body};
}

}  // namespace

PushNotificationService::PushNotificationService(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

PushNotificationService& PushNotificationService::instance() {
    // Statics of a function are destroyed in the reverse order of their construction, so the clock
    // and the notifier must stand before the service that holds references to them.
    static SystemClock clock;
    static FreedesktopNotifier notifier(QDBusConnection::sessionBus());
    // No deviceToken is given, which makes syncToken return at once in the program.
    static PushNotificationService service({
        .notifier = notifier,
        .inbox = NotificationInbox::instance(),
        .clock = clock,
        .settings = StowboxDatabase::settingsBoxIfOpen,
        .orderAlertsOn = [] { return QrOrderAnnounce::readFile(StowboxDatabase::folder()); },
        .apiToken = [] { return AuthSession::instance().token().value_or(QString()); },
        .registerToken = [](QString pushToken, QString apiToken) {
            return AuthApi().registerFcmToken(std::move(pushToken), std::move(apiToken));
        },
        .getImage = getPushImage,
    });
    return service;
}

QCoro::Task<> PushNotificationService::init() {
    if (m_initialised) co_return;
    // Set before the wait, so a second call made meanwhile returns at once. It stays set when the
    // notifier can't start: the retries come from later show and clear calls, and syncToken needs
    // only this flag.
    m_initialised = true;
    co_await ensureLocal();
}

// Only success is remembered. After a failure m_localReady stays false and the next caller
// initialises the notifier again; after a success the notifier isn't asked any more.
QCoro::Task<bool> PushNotificationService::ensureLocal() {
    if (m_localReady) co_return true;
    try {
        // Each call is made before its wait: GCC 12 destroys arguments made inside a co_await twice.
        QCoro::Task<> starting = m_deps.notifier.initialise([this](const TrayResponse& response) { onTrayAction(response); });
        co_await std::move(starting);
        m_localReady = true;
    } catch (const std::exception&) {
        // Tried again at the next notice, said once: a desktop without the service is no fault.
        if (!std::exchange(m_saidUnavailable, true))
            qInfo("Desktop notifications are off: this desktop has no notification service to show them.");
    }
    co_return m_localReady;
}

// A route already waiting isn't opened here; the caller has to fetch it with takePendingRoute.
void PushNotificationService::setRouteOpener(std::function<void(const QString&)> open) {
    m_openRoute = std::move(open);
}

std::optional<QString> PushNotificationService::takePendingRoute() { return std::exchange(m_pendingRoute, {}); }

// Without an opener, or when the opener throws, control falls through to the last line and the
// route is kept. There is room for one route, so a later click replaces an earlier one still
// waiting.
void PushNotificationService::openRoute(const QString& route) {
    if (m_openRoute) {
        try {
            m_openRoute(route);
            return;
        } catch (const std::exception& error) {
            qDebug().noquote() << "Notification route not opened: " + errorText(error);
        }
    }
    m_pendingRoute = route;
}

std::optional<QString> PushNotificationService::routeFromPayload(const QString& payload) {
    if (payload.isEmpty()) return std::nullopt;
    // Payloads come in two forms: displayFromBackground stores the message's data as JSON, while
    // QR-order toasts and order alerts store the bare route. JSON is tried first; "/orders" is not
    // JSON and so reaches the slash test, and a JSON list fails both tests.
    const std::optional<nlohmann::ordered_json> data = readJsonText(payload);
    if (data && data->is_object()) return pushRouteFromData(*data);
    if (payload.startsWith(u'/')) return payload;
    return std::nullopt;
}

// "clear" does nothing further and "clear_all" empties tray and inbox; every other action id, an
// empty one included, counts as a click that opens the toast's route.
void PushNotificationService::onTrayAction(const TrayResponse& response) {
    if (response.actionId == QLatin1String("clear")) return;
    if (response.actionId == QLatin1String("clear_all")) {
        // Not awaited, as this is a plain function. The task runs on by itself, so the tray may
        // still be emptying when this method returns.
        clearTray();
        m_deps.inbox.clearAll();
        return;
    }
    if (const std::optional<QString> route = routeFromPayload(response.payload)) openRoute(*route);
}

QCoro::Task<> PushNotificationService::clearTray() {
    if (!co_await ensureLocal()) co_return;
    try {
        co_await m_deps.notifier.cancelAll();
    } catch (const std::exception& error) {
        qDebug().noquote() << "Notification tray not cleared: " + errorText(error);
    }
}

int PushNotificationService::qrOrderTrayId(qint64 orderId) {
    // In C++ the remainder of a negative number is negative, so 100000 is added and the remainder
    // taken again. 200042 gives 42 and tray id 700042; -1 gives -1, then 99999, and tray id
    // 799999. Orders whose ids differ by a multiple of 100000 share a tray id, and the later toast
    // replaces the earlier.
    const qint64 remainder = ((orderId % 100'000) + 100'000) % 100'000;
    return kQrTrayFirst + static_cast<int>(remainder);
}

QCoro::Task<> PushNotificationService::showQrOrder(qint64 id, QString title, QString body, QString route) {
    if (!co_await ensureLocal()) co_return;
    try {
        DesktopToast toast{.trayId = qrOrderTrayId(id),
                           .title = title,
                           .body = body,
                           .payload = route,
                           .silent = true,
                           .longDuration = true};
        QCoro::Task<> showing = m_deps.notifier.show(std::move(toast));
        co_await std::move(showing);
    } catch (const std::exception& error) {
        qDebug().noquote() << "QR order toast not shown: " + errorText(error);
    }
}

QCoro::Task<> PushNotificationService::clearQrTray() {
    if (!co_await ensureLocal()) co_return;
    // activeTrayIds returns a list of its own, so closing toasts inside the loop doesn't disturb
    // the walk. Errors are caught for each toast, and one that can't be closed doesn't keep the
    // others open.
    for (const int trayId : m_deps.notifier.activeTrayIds()) {
        if (trayId < kQrTrayFirst || trayId > kQrTrayLast) continue;
        try {
            co_await m_deps.notifier.cancel(trayId);
        } catch (const std::exception& error) {
            qDebug().noquote() << "QR order toast not closed: " + errorText(error);
        }
    }
}

// A closed box, a missing key, a value of another type and a failed read all give none, so callers
// have one case to handle. For userPushEnabled that means only a stored false turns pushes off.
std::optional<bool> PushNotificationService::storedFlag(const char* key) const {
    try {
        const std::optional<stowbox::Box<stowbox::Value>> settings = m_deps.settings();
        if (!settings) return std::nullopt;
        const std::optional<stowbox::Value> value = settings->get(stowbox::Key(key));
        if (value && value->is<bool>()) return value->as<bool>();
    } catch (const std::exception&) {
        // Unreadable: as if never set.
    }
    return std::nullopt;
}

std::optional<QString> PushNotificationService::storedText(const char* key) const {
    try {
        const std::optional<stowbox::Box<stowbox::Value>> settings = m_deps.settings();
        if (!settings) return std::nullopt;
        const std::optional<stowbox::Value> value = settings->get(stowbox::Key(key));
        if (value && value->is<std::string>()) return QString::fromStdString(value->as<std::string>());
    } catch (const std::exception&) {
        // Unreadable: as if never set.
    }
    return std::nullopt;
}

bool PushNotificationService::userPushEnabled() const { return storedFlag(kUserEnabledKey).value_or(true); }

QCoro::Task<> PushNotificationService::syncToken() {
    // Messaging is on only where a push-messaging client gives device tokens.
    if (!m_initialised || !m_deps.deviceToken) co_return;
    // Checked before the device token is asked for, so a signed-out or muted user causes no call
    // to the messaging client.
    if (!userPushEnabled() || m_deps.apiToken().isEmpty()) co_return;
    try {
        const std::optional<QString> token = co_await m_deps.deviceToken();
        if (!token || token->isEmpty()) co_return;
        QCoro::Task<> upload = uploadToken(*token);
        co_await std::move(upload);
    } catch (const std::exception& error) {
        qDebug().noquote() << "FCM token sync failed: " + errorText(error);
    }
}

QCoro::Task<> PushNotificationService::uploadToken(QString token) {
    // Read again because syncToken has waited for the device token since its own check, and the
    // session may have ended in between. uploadToken can also be called directly.
    const QString apiToken = m_deps.apiToken();
    if (apiToken.isEmpty()) co_return;
    // When nothing is stored the comparison is unequal and the token is sent.
    if (storedText(kTokenKey) == token) co_return;
    QCoro::Task<bool> registering = m_deps.registerToken(token, apiToken);
    // A refusal returns here and an exception leaves the method, both before anything is stored,
    // so the next sync sends the token again.
    if (!co_await std::move(registering)) co_return;
    // The box is asked for only after the wait, as it may have been closed meanwhile. Then the
    // token isn't stored and goes up once more at the next sync.
    if (std::optional<stowbox::Box<stowbox::Value>> settings = m_deps.settings())
        settings->put(stowbox::Key(kTokenKey), stowbox::Value(token.toStdString()));
}

QCoro::Task<> PushNotificationService::onPushMessage(PushMessage message) {
    // Lower-cased, so "SOUND_BOX" is dropped just like "sound_box".
    const QString type = pushText(message.data, "type").toLower();
    if (type == QLatin1String("sync") || type == QLatin1String("sound_box") || type == QLatin1String("print_relay"))
        co_return;
    if (type == QLatin1String("qr_order") || type == QLatin1String("staff_ring")) {
        // Order alerts depend on the announce switch alone: this branch passes by the user's push
        // switch, the check for repeats and the inbox.
        if (!m_deps.orderAlertsOn || !m_deps.orderAlertsOn()) co_return;
        QCoro::Task<> alert = displayOrderAlert(message.data);
        co_await std::move(alert);
        co_return;
    }
    // With a notification part, only a message whose data holds a usable picture address goes on;
    // a message of data alone goes on in either case.
    if (message.notification && !pushImageUrlFromData(message.data)) co_return;
    QCoro::Task<> display = displayFromBackground(std::move(message));
    co_await std::move(display);
}

bool PushNotificationService::rememberShown(const QString& id) {
    // Messages without an id can't be told apart, so each one counts as new.
    if (id.isEmpty()) return true;
    if (std::find(m_recentIds.begin(), m_recentIds.end(), id) != m_recentIds.end()) return false;
    m_recentIds.push_back(id);
    // Keeps the newest 40 ids. Once 40 other ids have followed an id it is forgotten, and a
    // message bearing it would show again. A refused repeat doesn't renew its id's place in the
    // queue.
    if (m_recentIds.size() > kRecentIds) m_recentIds.pop_front();
    return true;
}

QCoro::Task<std::optional<QByteArray>> PushNotificationService::downloadHttpsImage(QString address) {
    // The address is checked before the request and the reply after it. Each failure ends as none,
    // so a bad picture costs the message its picture but not its toast.
    if (!isSafeHttpsImageUrl(address)) co_return std::nullopt;
    try {
        QCoro::Task<ImageReply> fetching = m_deps.getImage(address.trimmed());
        const ImageReply reply = co_await std::move(fetching);
        if (isAcceptablePushImage(reply.status, reply.contentType, reply.body)) co_return reply.body;
    } catch (const std::exception& error) {
        qDebug().noquote() << "Push image download skipped: " + errorText(error);
    }
    co_return std::nullopt;
}

QCoro::Task<> PushNotificationService::displayFromBackground(PushMessage message) {
    // Kept instead of returning on false: without a notification service the message still gets
    // its inbox notice below.
    const bool ready = co_await ensureLocal();
    if (!userPushEnabled()) co_return;
    const nlohmann::ordered_json data = mergePushData(
        message.data, message.notification.value_or(PushNotificationPart{}), message.messageId);
    QString id = pushText(data, "nid");
    if (id.isEmpty()) id = message.messageId.value_or(QString());
    // Comes after the user's switch, so a muted message isn't remembered, and before the check for
    // blank texts, so a blank message does use up its id.
    if (!rememberShown(id)) co_return;
    // "Morvane" stands in only for a missing title key. A title that is present but blank stays
    // blank, and the message is dropped when its body is blank too.
    const QString title =
        (data.contains("title") ? pushText(data, "title") : QStringLiteral("Morvane")).trimmed();
    QString body = pushText(data, "body");
    if (body.isEmpty()) body = pushText(data, "message");
    body = body.trimmed();
    if (title.isEmpty() && body.isEmpty()) co_return;

    if (const std::optional<QString> picture = pushImageUrlFromData(data)) {
        // The desktop toast shows neither cut; they are made for desktops whose toasts can.
        QCoro::Task<std::optional<QByteArray>> download = downloadHttpsImage(*picture);
        // The toast and the notice wait until the download has ended, whether it brought a picture
        // or not.
        if (const std::optional<QByteArray> bytes = co_await std::move(download)) {
            (void)toLargeIconBytes(*bytes);
            (void)toBigPictureBytes(*bytes);
        }
    }
    const QString serial = QString::number(++m_messageSerial);
    const int trayId = pushNotificationId(id.isEmpty() ? serial : id, m_deps.clock);
    if (ready) {
        try {
            // The whole merged data goes into the payload, and a click works out the route from it
            // with the same function that gives the notice its route below.
            DesktopToast toast{.trayId = trayId, .title = title, .body = body, .payload = writeJsonText(data)};
            QCoro::Task<> showing = m_deps.notifier.show(std::move(toast));
            co_await std::move(showing);
        } catch (const std::exception& error) {
            qDebug().noquote() << "Push toast not shown: " + errorText(error);
        }
    }
    // In a try block of its own, so a toast that failed doesn't cost the user the inbox notice.
    try {
        m_deps.inbox.addPush(title, body, id.isEmpty() ? serial : id, pushRouteFromData(data));
    } catch (const std::exception& error) {
        qDebug().noquote() << "Push notice not kept: " + errorText(error);
    }
}

int PushNotificationService::orderAlertId(const nlohmann::ordered_json& data) {
    bool ok = false;
    // A missing or non-numeric order id leaves `ok` false. "123456" gives tray id 723456, the same
    // as showQrOrder would use, so toast and alert of one order replace each other.
    const qint64 orderId = pushText(data, "order_id").toLongLong(&ok);
    if (ok && orderId > 0) return qrOrderTrayId(orderId);
    // The separators keep the parts apart: without them "ab" with "c" and "a" with "bc" would give
    // the same key. The same three texts give the same id, so a repeated alert replaces its toast.
    const QString key = pushText(data, "nid") + u'|' + pushText(data, "title") + u'|' + pushText(data, "phrase");
    // The hash part runs from 0 to 79999, so ids lie between 710000 and 789999, inside the range
    // that clearQrTray closes.
    return kQrTrayFirst + 10'000 + static_cast<int>(stableHash(key) % 80'000);
}

QCoro::Task<> PushNotificationService::displayOrderAlert(nlohmann::ordered_json data) {
    // A missing title key becomes "New order" here, so such an alert shows even without a body. A
    // blank title with a body gets the same words further down, and only a blank title with a
    // blank body is dropped.
    const QString title = (data.contains("title") ? pushText(data, "title") : QStringLiteral("New order")).trimmed();
    QString body = pushText(data, "body");
    if (body.isEmpty()) body = pushText(data, "phrase");
    body = body.trimmed();
    if (title.isEmpty() && body.isEmpty()) co_return;
    QString route = pushText(data, "route").trimmed();
    // The message's own route counts only when it begins with "/" and passes the route check.
    // Otherwise a staff ring leads to the tables and an order to the QR-order settings page.
    if (!route.startsWith(u'/') || !isSafePushRoute(route))
        route = pushText(data, "type") == QLatin1String("staff_ring") ? QStringLiteral("/tables")
                                                                      : QStringLiteral("/settings/qr-orders");
    // Without a service the alert ends here, as order alerts leave no notice in the inbox.
    if (!co_await ensureLocal()) co_return;
    try {
        DesktopToast toast{.trayId = orderAlertId(data),
                           .title = title.isEmpty() ? QStringLiteral("New order") : title,
                           .body = body,
                           .payload = route};
        QCoro::Task<> showing = m_deps.notifier.show(std::move(toast));
        co_await std::move(showing);
    } catch (const std::exception& error) {
        qDebug().noquote() << "Order alert not shown: " + errorText(error);
    }
}

}  // namespace morvane
