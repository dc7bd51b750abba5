#include "core/widgets/platform/desktop_animations.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace morvane {

namespace {

constexpr int kPortalTimeoutMs = 500;

bool askPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage read = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    read.setArguments({QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations")});
    const QDBusMessage reply = bus.call(read, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    // The value comes wrapped in a variant, and older portals wrap it twice.
    QVariant value = reply.arguments().first();
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.userType() == QMetaType::Bool && !value.toBool();
}

}  // namespace

bool DesktopAnimations::turnedOff() {
    static const bool off = askPortal();
    return off;
}

}  // namespace morvane
