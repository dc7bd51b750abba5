// A desktop of the test program's own where the real program shows its window to assistive
// tools: a virtual display (Xvfb), the private session bus with an unlocked keyring on it (the
// program keeps its data key there), and that same bus offered as the accessibility bus, as a
// desktop's accessibility launcher offers one. Nothing of the user's own session is touched.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace morvane::test {

// "org.a11y.Bus" on the private bus: it names the bus itself as the accessibility bus.
class AccessibilityBusLauncherStandIn final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    AccessibilityBusLauncherStandIn(QDBusConnection bus, QString address);
    ~AccessibilityBusLauncherStandIn() override;

public slots:
    QString GetAddress() { return m_address; }

private:
    QDBusConnection m_bus;
    QString m_address;
};

class AccessibilityDesktop final {
public:
    // Throws std::runtime_error saying why when the display or the keyring cannot start.
    AccessibilityDesktop();
    ~AccessibilityDesktop();

    // What the program is started with: HOME and XDG folders in a folder of this desktop, the
    // display, the bus, accessibility on, and no back office reachable.
    QProcessEnvironment programEnvironment() const;
    // The accessibility bus, for the test's own calls.
    QDBusConnection bus() const { return m_bus; }
    // The unique bus name of the connection process `pid` holds on the bus, once it holds one
    // that answers for accessible objects; empty when none comes within `timeoutMs`.
    QString accessibleNameOf(qint64 pid, int timeoutMs) const;

private:
    QTemporaryDir m_home;
    QProcess m_display;
    QProcess m_keyring;
    QString m_displayName;
    QDBusConnection m_bus;
    std::unique_ptr<AccessibilityBusLauncherStandIn> m_launcher;
};

}  // namespace morvane::test
