#include "core/widgets/platform/desktop_animations.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDebug>

#include <optional>

namespace morvane {

namespace {

constexpr int kPortalTimeoutMs = 500;
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimationsKey = QStringLiteral("enable-animations");

// Whether a value of the animation switch turns animations off; none when it says nothing. The
// value comes wrapped in a variant, and older portals' answers to a read wrap it twice.
std::optional<bool> turnsOff(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    if (value.userType() != QMetaType::Bool) return std::nullopt;
    return !value.toBool();
}

bool askPortal(const QDBusConnection& bus) {
    QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    read.setArguments({kInterfaceGroup, kAnimationsKey});
    const QDBusMessage reply = bus.call(read, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return turnsOff(reply.arguments().first()).value_or(false);
}

}  // namespace

DesktopAnimations& DesktopAnimations::instance() {
    static DesktopAnimations* const desktop = new DesktopAnimations(QDBusConnection::sessionBus());
    return *desktop;
}

DesktopAnimations::DesktopAnimations(QDBusConnection bus) {
    if (!bus.isConnected()) return;
    // Listened to before the read, so that a switch turned between the two is not missed. The bus
    // finds the slot's types by name: the variant's is made known first, or the first listener of
    // the process is refused.
    qRegisterMetaType<QDBusVariant>();
    if (!bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(takeSettingChanged(QString, QString, QDBusVariant))))
        qWarning().noquote()
            << "[DesktopAnimations] the desktop's animation switch is read once, not followed:"
            << bus.lastError().message();
    m_turnedOff = askPortal(bus);
}

void DesktopAnimations::takeSettingChanged(const QString& group, const QString& key,
                                           const QDBusVariant& value) {
    if (group != kInterfaceGroup || key != kAnimationsKey) return;
    const std::optional<bool> off = turnsOff(value.variant());
    if (!off || *off == m_turnedOff) return;
    m_turnedOff = *off;
    emit turnedOffChanged(m_turnedOff);
}

}  // namespace morvane
