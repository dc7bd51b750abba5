/*
 * Brings up a virtual display, then a keyring daemon on the private bus, then the launcher object
 * that answers for the accessibility bus, and tears them down in reverse. The order matters: the
 * keyring's environment includes the display name read from Xvfb, and the launcher is offered only
 * once the keyring holds its bus name. Programs started with the same environment share this home
 * folder, display and bus. A test can then poll that bus to find which connection of a process
 * serves accessible objects.
 */
#include "tests/support/accessibility_desktop.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QtTest/QTest>

#include <stdexcept>

#include "tests/support/private_session_bus.h"

namespace morvane::test {

namespace {

const QString kLauncherName = QStringLiteral("org.a11y.Bus");
const QString kLauncherPath = QStringLiteral("/org/a11y/bus");

// Returns the number with a colon in front, so a line of "99" becomes ":99", or an empty string
// when Xvfb stays silent for 15 seconds or exits. The limit applies to each wait, so a partial
// line starts it afresh.
QString readDisplayNumber(QProcess& display) {
    // Xvfb writes the display number it chose once it is ready for clients.
    while (!display.canReadLine())
        if (!display.waitForReadyRead(15'000)) return {};
    return QStringLiteral(":") + QString::fromLatin1(display.readLine()).trimmed();
}

}  // namespace

AccessibilityBusLauncherStandIn::AccessibilityBusLauncherStandIn(QDBusConnection bus, QString address)
    : m_bus(std::move(bus)), m_address(std::move(address)) {
    // The name is taken first, and the object is exported only if that succeeded. ExportAllSlots
    // is what makes GetAddress callable over the bus.
    if (!m_bus.registerService(kLauncherName) || !m_bus.registerObject(kLauncherPath, this, QDBusConnection::ExportAllSlots))
        throw std::runtime_error("The accessibility bus's stand-in launcher cannot take its name");
}

AccessibilityBusLauncherStandIn::~AccessibilityBusLauncherStandIn() {
    m_bus.unregisterObject(kLauncherPath);
    m_bus.unregisterService(kLauncherName);
}

AccessibilityDesktop::AccessibilityDesktop()
    : m_bus(PrivateSessionBus::shared().connect(QStringLiteral("accessibility-desktop"))) {
    if (!m_home.isValid()) throw std::runtime_error("No folder for the desktop's home");
    QDir(m_home.path()).mkpath(QStringLiteral("run"));
    // Owner-only access is what the XDG convention demands of a runtime directory.
    QFile::setPermissions(m_home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The display number comes on the standard output (descriptor 1).
    m_display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp")});
    if (!m_display.waitForStarted(10'000)) throw std::runtime_error("Xvfb does not start: " + m_display.errorString().toStdString());
    m_displayName = readDisplayNumber(m_display);
    // A usable name has a colon and at least one digit; this catches both the empty result of a
    // time-out and a lone ":" from a blank line.
    if (m_displayName.size() < 2) throw std::runtime_error("Xvfb gave no display number");

    // The keyring opens with a password given on its input; this one lives as long as the home.
    QProcessEnvironment keyringEnvironment = programEnvironment();
    m_keyring.setProcessEnvironment(keyringEnvironment);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted(10'000))
        throw std::runtime_error("gnome-keyring-daemon does not start: " + m_keyring.errorString().toStdString());
    m_keyring.write(QUuid::createUuid().toByteArray());
    // The daemon reads its password up to the end of input, so the channel has to close. Qt closes
    // it only after the pending bytes are written, which happens while the wait below runs the
    // event loop.
    m_keyring.closeWriteChannel();
    const bool keyringUp = QTest::qWaitFor(
        [this] { return m_bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value(); }, 15'000);
    if (!keyringUp) throw std::runtime_error("The keyring never took its name on the private bus");

    m_launcher = std::make_unique<AccessibilityBusLauncherStandIn>(m_bus, PrivateSessionBus::shared().address());
}

// The body stops both processes before the members go, so the home folder is removed only
// afterwards. Each process has 5 seconds to end by itself and up to 5 more after the kill.
AccessibilityDesktop::~AccessibilityDesktop() {
    m_launcher.reset();
    for (QProcess* process : {&m_keyring, &m_display}) {
        process->terminate();
        if (!process->waitForFinished(5'000)) {
            process->kill();
            process->waitForFinished(5'000);
        }
    }
}

QProcessEnvironment AccessibilityDesktop::programEnvironment() const {
    // Starts empty, so apart from PATH no variable of the test process is passed on.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("DISPLAY"), m_displayName);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), PrivateSessionBus::shared().address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // A closed port: the program starts without a back office, as on a shop's first morning offline.
    environment.insert(QStringLiteral("MORVANE_SERVER_URL"), QStringLiteral("http://127.0.0.1:9"));
    environment.insert(QStringLiteral("MORVANE_LABEL_CATALOG_URL"), QStringLiteral("http://127.0.0.1:9"));
    return environment;
}

QString AccessibilityDesktop::accessibleNameOf(qint64 pid, int timeoutMs) const {
    QString found;
    [[maybe_unused]] const bool answered = QTest::qWaitFor(
        [&] {
            const QStringList names = m_bus.interface()->registeredServiceNames().value();
            for (const QString& name : names) {
                // Unique names look like ":1.42"; well-known names are skipped because they only
                // point to a connection already listed under its unique name.
                if (!name.startsWith(QLatin1Char(':'))) continue;
                if (m_bus.interface()->servicePid(name).value() != uint(pid)) continue;
                QDBusMessage probe = QDBusMessage::createMethodCall(
                    name, QStringLiteral("/org/a11y/atspi/accessible/root"), QStringLiteral("org.a11y.atspi.Accessible"),
                    QStringLiteral("GetChildren"));
                // A process can hold several connections, so a matching pid is not enough: an
                // error or 2 seconds of silence moves on to the next name. These blocking calls
                // can carry the search past timeoutMs.
                if (m_bus.call(probe, QDBus::Block, 2'000).type() == QDBusMessage::ReplyMessage) {
                    found = name;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

}  // namespace morvane::test
