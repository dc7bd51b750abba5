/*
 * Shows toasts through the freedesktop notification service on the session bus. The app picks its
 * own tray ids while the daemon hands out others, so m_shown maps each tray id to the daemon's id
 * and the payload. show() fills that map from the reply, cancel() and the closed signal empty it,
 * and a click is traced back through it to its payload. initialise() comes first, since it learns
 * how the body must be written and subscribes to the signals.
 */
#include "core/push/platform/freedesktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorodbuspendingcall.h>

#include <stdexcept>

namespace morvane {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    return message;
}

// The reply, or std::runtime_error with the daemon's or the bus's reason.
QCoro::Task<QDBusMessage> ask(QDBusConnection bus, QDBusMessage message) {
    // Sent without blocking; the coroutine resumes once the reply or an error arrives, and an
    // error becomes an exception.
    const QDBusPendingCall pending = bus.asyncCall(message);
    QDBusMessage reply = co_await pending;
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw std::runtime_error((reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString());
    co_return reply;
}

}  // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus) : m_bus(std::move(bus)) {}

QCoro::Task<> FreedesktopNotifier::initialise(std::function<void(const TrayResponse&)> onResponse) {
    if (!m_bus.isConnected())
        throw std::runtime_error(("No session bus: " + m_bus.lastError().message()).toStdString());
    // Asking the daemon what it can do also starts one the bus activates on demand.
    QDBusMessage question = call(QStringLiteral("GetCapabilities"));
    QCoro::Task<QDBusMessage> asking = ask(m_bus, std::move(question));
    const QDBusMessage capabilities = co_await std::move(asking);
    const QStringList names = capabilities.arguments().value(0).toStringList();
    // Decides in show() whether the body has to be escaped.
    m_bodyMarkup = names.contains(QStringLiteral("body-markup"));
    m_onResponse = std::move(onResponse);
    // A repeated initialise() swaps the handler but keeps the subscriptions already made.
    if (!m_listening) {
        m_listening =
            m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                          SLOT(onActionInvoked(uint, QString))) &&
            m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                          SLOT(onClosed(uint, uint)));
        if (!m_listening) throw std::runtime_error("The notification daemon's clicks cannot be heard");
    }
}

QCoro::Task<> FreedesktopNotifier::show(DesktopToast toast) {
    const auto earlier = m_shown.find(toast.trayId);
    // 0 asks the daemon for a new toast; an id it gave out earlier makes it replace that one in
    // place.
    const uint replaces = earlier == m_shown.end() ? 0 : earlier->second.daemonId;
    QVariantMap hints;
    if (toast.silent) hints.insert(QStringLiteral("suppress-sound"), true);
    // A daemon that reads markup would take a "<" in plain text for a tag, so "a < b" goes out as
    // "a &lt; b". Other daemons would show the escapes themselves, so they get the text as it is.
    const QString body = m_bodyMarkup ? toast.body.toHtmlEscaped() : toast.body;
    // Every call is made before its wait: GCC 12 destroys arguments made inside a co_await twice.
    QVariantList arguments;
    // The order is fixed by the protocol: app name, id to replace, icon, title, body, actions,
    // hints, timeout. The action key "default" stands for a click on the toast itself, and a
    // timeout of -1 leaves the duration to the daemon.
    arguments << QString::fromLatin1(kAppName) << replaces << QString() << toast.title << body
              << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints
              << (toast.longDuration ? kLongTimeoutMs : -1);
    QDBusMessage notify = call(QStringLiteral("Notify"), arguments);
    QCoro::Task<QDBusMessage> asking = ask(m_bus, std::move(notify));
    const QDBusMessage reply = co_await std::move(asking);
    // Recorded after the reply, as the daemon's id is not known earlier. If the call fails, an
    // earlier entry for this tray id stays as it was.
    m_shown[toast.trayId] = {.daemonId = reply.arguments().value(0).toUInt(), .payload = toast.payload};
}

QList<int> FreedesktopNotifier::activeTrayIds() const {
    QList<int> ids;
    for (const auto& [trayId, shown] : m_shown) ids.append(trayId);
    return ids;
}

QCoro::Task<> FreedesktopNotifier::cancel(int trayId) {
    const auto found = m_shown.find(trayId);
    if (found == m_shown.end()) co_return;
    const uint daemonId = found->second.daemonId;
    // Erased before the wait, so a second cancel of the same id returns at once and the closed
    // signal finds nothing left to remove. The daemon's id is copied first because erasing ends
    // the iterator.
    m_shown.erase(found);
    QVariantList arguments;
    arguments << daemonId;
    QDBusMessage close = call(QStringLiteral("CloseNotification"), arguments);
    QCoro::Task<QDBusMessage> asking = ask(m_bus, std::move(close));
    co_await std::move(asking);
}

QCoro::Task<> FreedesktopNotifier::cancelAll() {
    // Walks a separate list of ids, since cancel() erases from m_shown while the loop runs.
    for (const int trayId : activeTrayIds()) co_await cancel(trayId);
}

// Ids that are not in m_shown are ignored, so a signal about some other toast has no effect.
void FreedesktopNotifier::onActionInvoked(uint daemonId, const QString& action) {
    for (const auto& [trayId, shown] : m_shown) {
        if (shown.daemonId != daemonId) continue;
        const TrayResponse response{.actionId = action == QLatin1String("default") ? QString() : action,
                                    .payload = shown.payload};
        if (m_onResponse) m_onResponse(response);
        // Returning right after the handler keeps the loop off m_shown, which the handler may have
        // altered, for instance by cancelling the toast.
        return;
    }
}

// The reason for closing is not used: expired, dismissed or closed by a call, the toast is gone
// and its entry goes too.
void FreedesktopNotifier::onClosed(uint daemonId, uint) {
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
        if (it->second.daemonId != daemonId) continue;
        m_shown.erase(it);
        return;
    }
}

}  // namespace morvane
