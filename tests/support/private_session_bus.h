// A D-Bus session bus of the test program's own (dbus-daemon with a configuration of its own),
// started at the first use and stopped when the tests end; nothing of the user's session bus is
// touched. And a stand-in notification daemon on it that records every call and clicks on request.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace morvane::test {

class PrivateSessionBus final {
public:
    // The program's bus; throws std::runtime_error saying why when dbus-daemon cannot start.
    static const PrivateSessionBus& shared();

    QString address() const { return m_address; }
    // A new connection to the bus under `name`.
    QDBusConnection connect(const QString& name) const;

private:
    PrivateSessionBus() = default;
    QString m_address;
    friend class PrivateBusEnvironment;
};

// "org.freedesktop.Notifications" on the private bus, answering as a daemon does: ids of its own
// choosing, a replaced toast keeping its id.
class NotificationDaemonStandIn final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0;  // what the daemon answered
    };

    // Owns the daemon's name on `bus`; throws when it cannot.
    explicit NotificationDaemonStandIn(QDBusConnection bus);
    ~NotificationDaemonStandIn() override;

    // The user clicks the toast the daemon knows as `id`, or it closes.
    void click(uint id, const QString& action = QStringLiteral("default"));
    void closeByItself(uint id);

    QList<Notice> notices;  // in arrival order
    QList<uint> closed;     // ids asked to close
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

private:
    void emitSignal(const char* name, const QVariantList& arguments);

    QDBusConnection m_bus;
    uint m_nextId = 41;  // not the tray ids the app chooses
};

}  // namespace morvane::test
