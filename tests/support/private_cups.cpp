/*
 * Runs a real CUPS scheduler in a temporary folder on a local port, with a fake network printer to
 * receive what it prints. The PrivateCups constructor lays out the folder, writes both
 * configuration files, starts cupsd and returns only once the port accepts a connection. Queues
 * are then added with lpadmin, each pointing at the port of a SocketPrinter, which keeps the bytes
 * of each connection as one job. Setup failures throw with the reason, and the destructor stops
 * the scheduler.
 */
#include "tests/support/private_cups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QtTest/QTest>

#include <grp.h>
#include <sys/prctl.h>

#include <csignal>
#include <pwd.h>
#include <unistd.h>

#include <stdexcept>

namespace morvane::test {

namespace {

// Being noreturn lets schedulerFolderTemplate end with this call instead of a return value.
[[noreturn]] void fail(const QString& why) {
    throw std::runtime_error(("private CUPS scheduler: " + why + " (scripts/setup installs CUPS)").toStdString());
}

QString firstExisting(const QStringList& paths) {
    for (const QString& path : paths)
        if (QFileInfo::exists(path)) return path;
    return {};
}

// Climbs from the folder to the root, since one closed folder anywhere on the way blocks the whole
// path: for /tmp/a it checks /tmp/a, /tmp and /. The path is made absolute first, so that the
// climb ends at the root.
bool searchableByOthers(QString folder) {
    folder = QFileInfo(folder).absoluteFilePath();
    for (;;) {
        if (!QFileInfo(folder).permission(QFileDevice::ExeOther)) return false;
        if (QDir(folder).isRoot()) return true;
        folder = QFileInfo(folder).path();
    }
}

// A scheduler started by root runs its backends as its own unprivileged user, and they read the
// spooled job from the scheduler's folder, so every folder above it must let others pass. A
// machine's temporary folder does not always (mode 0700 under root); the shared one for files
// that outlive a boot does, by its own convention.
QString schedulerFolderTemplate() {
    const QString name = QStringLiteral("/morvane-cups-XXXXXX");
    if (geteuid() != 0 || searchableByOthers(QDir::tempPath())) return QDir::tempPath() + name;
    if (searchableByOthers(QStringLiteral("/var/tmp"))) return QStringLiteral("/var/tmp") + name;
    fail(QStringLiteral("no temporary folder its backends can reach"));
}

// Port 0 lets the system choose a port. The probe stops listening when it goes out of scope on
// return, which leaves the port for cupsd to bind.
quint16 freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) fail(QStringLiteral("no free port"));
    return probe.serverPort();
}

void writeFile(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        fail(QStringLiteral("cannot write ") + path);
}

}  // namespace

// One connection is one job, and it joins m_jobs only when the sender disconnects, so a job still
// arriving is not seen. The two handlers share the buffer, which lives as long as the socket's
// connections do.
SocketPrinter::SocketPrinter() {
    if (!m_server.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("socket printer cannot listen");
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, received] { received->append(socket->readAll()); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, received] {
                // Picks up bytes that arrived with the close and were not yet read.
                received->append(socket->readAll());
                m_jobs.append(*received);
                // The socket is still emitting this signal, so it can't be deleted on the spot.
                socket->deleteLater();
            });
        }
    });
}

// Runs the event loop while waiting, which the socket handlers need to receive anything. Returns
// false if fewer than `count` jobs have come in after 60 seconds; jobs from earlier calls count
// too.
bool SocketPrinter::waitForJobs(qsizetype count) {
    return QTest::qWaitFor([&] { return m_jobs.size() >= count; }, 60'000);
}

PrivateCups::PrivateCups() : m_folder(schedulerFolderTemplate()) {
    const QString cupsd = firstExisting({QStringLiteral("/usr/sbin/cupsd")});
    // The installed backend is preferred, then the copy that is available but not enabled.
    const QString socketBackend = firstExisting(
        {QStringLiteral("/usr/lib/cups/backend/socket"), QStringLiteral("/usr/lib/cups/backend-available/socket")});
    if (cupsd.isEmpty()) fail(QStringLiteral("cupsd is not installed"));
    if (socketBackend.isEmpty()) fail(QStringLiteral("the socket backend is not installed"));
    if (!m_folder.isValid()) fail(QStringLiteral("no temporary folder"));

    const QDir root(m_folder.path());
    for (const char* sub : {"spool/temp", "log", "cache", "bin/backend"})
        if (!root.mkpath(QLatin1String(sub))) fail(QStringLiteral("cannot make its folders"));
    // Backends run as the scheduler's own user when it runs as root; they read the spooled job
    // from inside this folder (see schedulerFolderTemplate).
    QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    // The scheduler starts backends through its helper in the daemon folder.
    if (!QFile::link(socketBackend, root.filePath(QStringLiteral("bin/backend/socket"))) ||
        !QFile::link(QStringLiteral("/usr/lib/cups/daemon"), root.filePath(QStringLiteral("bin/daemon"))))
        fail(QStringLiteral("cannot link the socket backend"));

    m_port = freePort();
    writeFile(root.filePath(QStringLiteral("cupsd.conf")), QStringLiteral(R"(Listen 127.0.0.1:%1
Browsing Off
LogLevel info
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    AuthType None
    Order allow,deny
    Allow all
  </Limit>
</Policy>
)")
                                                                  .arg(m_port));
    // ServerBin points at the private bin folder, so the scheduler finds only the backend and
    // daemon folder linked there.
    QString files = QStringLiteral(R"(ServerRoot %1
StateDir %1
CacheDir %1/cache
DataDir /usr/share/cups
ServerBin %1/bin
RequestRoot %1/spool
TempDir %1/spool/temp
AccessLog %1/log/access_log
ErrorLog %1/log/error_log
PageLog %1/log/page_log
Printcap %1/printcap
)")
                        .arg(root.path());
    if (geteuid() != 0) {
        // An ordinary user's scheduler runs its backends as that user.
        const passwd* user = getpwuid(geteuid());
        const group* primary = getgrgid(getegid());
        if (!user || !primary) fail(QStringLiteral("cannot name the current user"));
        // The user's primary group serves as SystemGroup too, the group CUPS treats as its
        // administrators.
        files += QStringLiteral("User %1\nGroup %2\nSystemGroup %2\n")
                     .arg(QString::fromLocal8Bit(user->pw_name), QString::fromLocal8Bit(primary->gr_name));
    }
    writeFile(root.filePath(QStringLiteral("cups-files.conf")), files);

    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies must not leave its scheduler running.
    m_cupsd->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With -f cupsd stays in the foreground. Otherwise it would detach, and m_cupsd would follow a
    // process that has already ended, leaving the state checks and the destructor with nothing to
    // act on.
    m_cupsd->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root.filePath(QStringLiteral("cupsd.conf")),
                           QStringLiteral("-s"), root.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_cupsd->waitForStarted(10'000)) fail(QStringLiteral("cupsd did not start: ") + m_cupsd->errorString());
    const bool answering = QTest::qWaitFor(
        [this] {
            // A scheduler that has died ends the wait at once instead of using up the 20 seconds;
            // the state check after the wait tells this case from a real answer.
            if (m_cupsd->state() != QProcess::Running) return true;
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            return probe.waitForConnected(200);
        },
        20'000);
    if (!answering || m_cupsd->state() != QProcess::Running)
        fail(QStringLiteral("cupsd did not answer; its log: ") + errorLog());
}

// Asks cupsd to stop and gives it 10 seconds before killing it. This happens in the destructor's
// body, so the process is stopped before the members, the folder among them, are destroyed.
PrivateCups::~PrivateCups() {
    if (!m_cupsd || m_cupsd->state() == QProcess::NotRunning) return;
    m_cupsd->terminate();
    if (!m_cupsd->waitForFinished(10'000)) {
        m_cupsd->kill();
        m_cupsd->waitForFinished(5'000);
    }
}

// Only the last 4000 bytes, to keep a failure message readable; empty when the log can't be
// opened.
QString PrivateCups::errorLog() const {
    QFile log(QDir(m_folder.path()).filePath(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll().right(4000));
}

QString PrivateCups::server() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void PrivateCups::lpadmin(const QStringList& arguments) {
    QProcess process;
    // The -h option sends the command to this scheduler rather than to the machine's own.
    process.start(QStringLiteral("lpadmin"), QStringList{QStringLiteral("-h"), server()} + arguments);
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail(QStringLiteral("lpadmin ") + arguments.join(u' ') + QStringLiteral(" failed: ") +
             QString::fromUtf8(process.readAllStandardError()));
}

void PrivateCups::addRawQueue(const QString& name, const SocketPrinter& device) {
    // The place of -E matters: after -p it enables the queue and makes it accept jobs, while
    // before it would ask for encryption. The raw model passes the job's bytes on unfiltered. The
    // port is read now, so `device` must outlive the queue's use.
    lpadmin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
             QStringLiteral("socket://127.0.0.1:%1").arg(device.port()), QStringLiteral("-m"), QStringLiteral("raw")});
}

void PrivateCups::setDefault(const QString& name) {
    lpadmin({QStringLiteral("-d"), name});
}

}  // namespace morvane::test
