#include "tests/support/private_session_bus.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace morvane::test {

namespace {

const char* const kConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

// Stops the daemon when the program's tests end, while the application object still lives.
class PrivateBusEnvironment final : public ::testing::Environment {
public:
    PrivateBusEnvironment() {
        if (!m_folder.isValid()) throw std::runtime_error("No folder for the private bus");
        const QString config = m_folder.filePath(QStringLiteral("session.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write(QString::fromLatin1(kConfig).arg(m_folder.path()).toUtf8()) < 0)
            throw std::runtime_error("The private bus's configuration cannot be written");
        // Closing flushes what is still buffered, so the daemon started next reads a complete
        // file.
        file.close();
        // Unforked, the daemon stays this QProcess's own child, which is what lets TearDown end
        // it. The 1 sends the address to standard output, where the loop below reads it.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                        QStringLiteral("--config-file=") + config});
        if (!m_daemon.waitForStarted(10'000))
            throw std::runtime_error("dbus-daemon does not start: " + m_daemon.errorString().toStdString());
        // The address may arrive in pieces, so reading waits for a whole line. A wait that fails,
        // by timeout or because the daemon ended, throws with what the daemon wrote to standard
        // error.
        while (!m_daemon.canReadLine())
            if (!m_daemon.waitForReadyRead(10'000))
                throw std::runtime_error("dbus-daemon gave no address: " + m_daemon.readAllStandardError().toStdString());
        m_bus.m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    void TearDown() override {
        m_daemon.kill();
        m_daemon.waitForFinished(5'000);
    }
    const PrivateSessionBus& bus() const { return m_bus; }

private:
    // Declared before the process, so the folder is removed after the process object is gone, also
    // when the constructor throws halfway.
    QTemporaryDir m_folder;
    QProcess m_daemon;
    PrivateSessionBus m_bus;
};

const PrivateSessionBus& PrivateSessionBus::shared() {
    // gtest owns and ends the environment after the last test.
    static PrivateBusEnvironment* environment = [] {
        // If the constructor throws, the static stays uninitialized and nothing is registered with
        // gtest, so the next call tries the whole start again.
        auto* made = new PrivateBusEnvironment;
        ::testing::AddGlobalTestEnvironment(made);
        return made;
    }();
    return environment->bus();
}

// Qt keeps connections by name across the process, so two separate connections need two names.
QDBusConnection PrivateSessionBus::connect(const QString& name) const {
    return QDBusConnection::connectToBus(m_address, name);
}

NotificationDaemonStandIn::NotificationDaemonStandIn(QDBusConnection bus) : m_bus(std::move(bus)) {
    if (!m_bus.isConnected() || !m_bus.registerService(kInterface) ||
        !m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots))
        throw std::runtime_error("The stand-in notification daemon cannot take its name: " +
                                 m_bus.lastError().message().toStdString());
}

NotificationDaemonStandIn::~NotificationDaemonStandIn() {
    m_bus.unregisterObject(kPath);
    m_bus.unregisterService(kInterface);
}

uint NotificationDaemonStandIn::Notify(const QString& appName, uint replacesId, const QString&, const QString& summary,
                                       const QString& body, const QStringList& actions, const QVariantMap& hints,
                                       int expireTimeout) {
    // A new toast takes the next number, a replacing one keeps its own: the first gets 41, a call
    // replacing 41 answers 41 again without advancing the counter, and the next new one gets 42.
    // Each call adds an entry to the list, replacements too.
    const uint id = replacesId != 0 ? replacesId : m_nextId++;
    notices.append({appName, replacesId, summary, body, actions, hints, expireTimeout, id});
    return id;
}

void NotificationDaemonStandIn::CloseNotification(uint id) {
    closed.append(id);
    // Reason 3 is the notification specification's code for a toast closed by this very call. The
    // u suffix matters: it makes the argument an unsigned D-Bus integer, as the signal's signature
    // demands.
    emitSignal("NotificationClosed", {id, 3u});
}

QStringList NotificationDaemonStandIn::GetCapabilities() { return capabilities; }

// Over D-Bus the returned name is the first output value, and the reference parameters follow it
// in their order.
QString NotificationDaemonStandIn::GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
    vendor = QStringLiteral("Morvane tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("stand-in");
}

void NotificationDaemonStandIn::click(uint id, const QString& action) {
    emitSignal("ActionInvoked", {id, action});
}

// Reason 1 means that the toast expired. Nothing is added to the closed list, which holds what the
// program asked for.
void NotificationDaemonStandIn::closeByItself(uint id) { emitSignal("NotificationClosed", {id, 1u}); }

void NotificationDaemonStandIn::emitSignal(const char* name, const QVariantList& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QString::fromLatin1(name));
    signal.setArguments(arguments);
    m_bus.send(signal);
}

}  // namespace morvane::test
