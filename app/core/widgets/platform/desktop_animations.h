// Whether the desktop asks programs to keep still: its animation switch, read from the settings
// portal on the session bus at the first use and followed as the desktop changes it. A desktop
// without a portal, or one that does not say, allows animations.
#pragma once

#include <QDBusConnection>
#include <QDBusVariant>  // whole, for the slot's type to be known where the bus connects to it
#include <QObject>
#include <QString>

namespace morvane {

class DesktopAnimations final : public QObject {
    Q_OBJECT

public:
    // The process's one, on the session bus, made at the first call. Lives on the thread of that
    // call, the screens'.
    static DesktopAnimations& instance();
    static bool turnedOff() { return instance().isTurnedOff(); }

    // Asks the portal on `bus` (half a second at most) and listens to it from then on.
    explicit DesktopAnimations(QDBusConnection bus);
    bool isTurnedOff() const { return m_turnedOff; }

public slots:
    // What the portal sends when a setting of the desktop changes: the animation switch is taken,
    // any other setting is ignored.
    void takeSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

signals:
    void turnedOffChanged(bool turnedOff);

private:
    bool m_turnedOff = false;
};

}  // namespace morvane
