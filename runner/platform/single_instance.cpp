#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace morvane {

namespace {

const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");
constexpr int kConnectTimeoutMs = 2000;
// Hex digits of the data folder's digest in the files' names: short enough for a socket path,
// long enough that two folders never meet.
constexpr int kFolderDigits = 16;

// "<instance name>.<digest of the data folder>", the stem of the guard's files.
QString guardStem(const QString& instanceName, const QString& dataFolder) {
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(QDir(dataFolder).absolutePath()).toUtf8(), QCryptographicHash::Sha256);
    return instanceName + u'.' + QString::fromLatin1(digest.toHex().left(kFolderDigits));
}

}  // namespace

SingleInstance::SingleInstance(const QString& instanceName, const QString& dataFolder, const QString& folder,
                               QObject* parent)
    : QObject(parent),
      m_socketPath(QDir(folder).filePath(guardStem(instanceName, dataFolder) + QStringLiteral(".socket"))),
      m_lock(QDir(folder).filePath(guardStem(instanceName, dataFolder) + QStringLiteral(".lock"))) {
    // A lock is stale only when the copy that took it has gone, never by its age: a shop's
    // program runs for days.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith(kRaiseRequest.trimmed())) emit raiseRequested();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

SingleInstance::~SingleInstance() {
    m_server.close();
}

QString SingleInstance::defaultFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

InstanceClaim SingleInstance::claim() {
    if (m_lock.tryLock(0)) return InstanceClaim::claimed;
    if (m_lock.error() != QLockFile::LockFailedError) {
        qWarning("The single-instance lock could not be made; starting without it");
        return InstanceClaim::claimed;
    }
    return askRunningCopyToRaise() ? InstanceClaim::raisedRunning : InstanceClaim::heldWithoutWindow;
}

bool SingleInstance::listen() {
    // Only the lock's holder gets here, so a socket file left by a copy that crashed is no one's.
    QLocalServer::removeServer(m_socketPath);
    return m_server.listen(m_socketPath);
}

bool SingleInstance::askRunningCopyToRaise() {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    socket.write(kRaiseRequest);
    return socket.waitForBytesWritten(kConnectTimeoutMs);
}

}  // namespace morvane
