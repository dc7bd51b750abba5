/*
 * Answers the kitchen display over HTTP on a loopback port, one request per connection. accept
 * gives each socket its own KdsHttpRequest and time limit, feeds it as bytes arrive and hands a
 * complete request to answer. That checks where the request came from, then sends the hub's JSON
 * or awaits the bump or recall hook and sends the JSON as it stands afterwards. Because a hook can
 * outlast both the socket and the server, the coroutines hold a shared alive flag and test it
 * before touching the server again.
 */
#include "features/kitchen/data/kds_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <exception>
#include <optional>

#include "core/utils/bounded_json.h"
#include "features/kitchen/data/kds_http_request.h"

namespace morvane {

namespace {

const QString kUnreadable = QStringLiteral("Unreadable ticket");
const QString kNotUpdated = QStringLiteral("Could not update that order");
const QString kNothingToRecall = QStringLiteral("Nothing to recall");
const QString kRecallFailed = QStringLiteral("Could not recall");

QByteArray reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        // The one other status sent here is 413.
        default:
            return "Payload Too Large";
    }
}

// One answer per connection: the connection closes once it is written.
void respond(QTcpSocket* socket, int status, const QByteArray& body = {}, bool json = false) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    if (json) head += "Content-Type: application/json; charset=utf-8\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    socket->disconnectFromHost();
}

// Parameters after the semicolon are ignored, so "application/json; charset=utf-8" passes; a
// missing or repeated header does not.
bool isJsonBody(const KdsHttpRequest& request) {
    const QList<QByteArray> types = request.header("content-type");
    if (types.size() != 1) return false;
    const QByteArray& type = types.first();
    return type.left(type.indexOf(';') < 0 ? type.size() : type.indexOf(';')).trimmed().toLower() == "application/json";
}

// Set on a connection until its whole request has come.
constexpr const char* kWaiting = "kdsWaiting";

// A connection's request as it comes in, and the time it has left to come.
struct Incoming {
    KdsHttpRequest request;
    std::unique_ptr<TimerSource::Pending> idle;
};

}  // namespace

KdsServer::KdsServer(const KdsHub& hub, TimerSource& timers) : m_hub(hub), m_timers(timers) {
    connect(&m_listener, &QTcpServer::newConnection, this, &KdsServer::accept);
}

// Coroutines still waiting on a hook hold copies of this flag and stop when they find it false.
KdsServer::~KdsServer() { *m_alive = false; }

void KdsServer::ensure() {
    if (m_listener.isListening()) return;
    // Port 0 lets the system pick a free one. A failed listen leaves m_port at 0, and a later call
    // tries again.
    m_port = m_listener.listen(QHostAddress::LocalHost, 0) ? m_listener.serverPort() : 0;
}

bool KdsServer::makeRoom() {
    // The listener's sockets, oldest first: those still open count, whatever waits to be deleted.
    QTcpSocket* longestWaiting = nullptr;
    int open = 0;
    for (QTcpSocket* socket : m_listener.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        if (socket->state() == QAbstractSocket::UnconnectedState) continue;
        ++open;
        // A socket just taken by accept has no kWaiting property yet, so it cannot be chosen to
        // make way for itself.
        if (!longestWaiting && socket->property(kWaiting).toBool()) longestWaiting = socket;
    }
    if (open < kMaxConnections) return true;
    // Every open connection is already being answered, so the new one is turned away instead.
    if (!longestWaiting) return false;
    longestWaiting->abort();
    return true;
}

void KdsServer::accept() {
    while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (!makeRoom()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setProperty(kWaiting, true);
        auto incoming = std::make_shared<Incoming>();
        // Started once and not renewed by later bytes, so the limit covers the arrival of the
        // whole request. The QPointer is there because the socket may be deleted before the timer
        // fires.
        incoming->idle = m_timers.startOneShot(kIdleMs, [client = QPointer<QTcpSocket>(socket)] {
            if (client) client->abort();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, incoming] {
            KdsHttpRequest& request = incoming->request;
            // Bytes after a settled request are read and dropped; feeding them would return the
            // old outcome and send a second answer.
            if (request.progress() != KdsHttpRequest::Progress::incomplete) {
                socket->readAll();
                return;
            }
            const KdsHttpRequest::Progress progress = request.feed(socket->readAll());
            if (progress == KdsHttpRequest::Progress::incomplete) return;
            incoming->idle.reset();
            // From here on makeRoom no longer picks this connection to be cut off.
            socket->setProperty(kWaiting, false);
            switch (progress) {
                case KdsHttpRequest::Progress::incomplete:
                    return;
                case KdsHttpRequest::Progress::malformed:
                    return respond(socket, 400);
                case KdsHttpRequest::Progress::tooLarge:
                    return respond(socket, 413);
                // The task is not awaited: answer runs up to its first real wait and finishes
                // later on its own.
                case KdsHttpRequest::Progress::complete:
                    // The answer borrows the request; the connection's lambda keeps it alive.
                    (void)answer(socket, std::shared_ptr<KdsHttpRequest>(incoming, &incoming->request));
            }
        });
    }
}

bool KdsServer::fromDisplayApp(const KdsHttpRequest& request) const {
    if (!request.header("origin").isEmpty()) return false;
    const QList<QByteArray> hosts = request.header("host");
    if (hosts.size() != 1) return false;
    const QByteArray port = ':' + QByteArray::number(m_port);
    const QByteArray host = hosts.first().toLower();
    return host == "127.0.0.1" + port || host == "localhost" + port;
}

// The method and path are references into the request, so the shared pointer held by the coroutine
// must last across the waits.
QCoro::Task<> KdsServer::answer(QTcpSocket* socket, std::shared_ptr<KdsHttpRequest> request) {
    const QByteArray& method = request->method();
    const QByteArray& path = request->path();
    if (!fromDisplayApp(*request)) co_return reply(socket, path, 403);
    if (method == "GET" && path == "/kds") co_return reply(socket, path, 200, m_hub.json().toUtf8(), true);
    const bool isBump = method == "POST" && path == "/kds/bump";
    const bool isRecall = method == "POST" && path == "/kds/recall";
    // A known path with the wrong method also ends here, such as a GET of "/kds/bump".
    if (!isBump && !isRecall) co_return reply(socket, path, 404);
    if (!isJsonBody(*request)) co_return reply(socket, path, 403);

    // The display may hang up while the hook runs, and a test's server may go.
    const QPointer<QTcpSocket> client(socket);
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<QString> text;
    if (isBump) {
        text = co_await bump(request->body());
    } else {
        text = co_await recall();
    }
    if (!*alive || !client) co_return;
    // A body that is not JSON at all is answered with nothing in it.
    reply(client, path, 200, text->toUtf8(), !text->isEmpty());
}

// Answers sent through here are announced with answered; the 400 and 413 replies in accept call
// respond directly and emit nothing.
void KdsServer::reply(QTcpSocket* socket, const QByteArray& path, int status, const QByteArray& body, bool json) {
    respond(socket, status, body, json);
    emit answered(path, status);
}

// The body is taken by value so that the coroutine owns it while it waits.
QCoro::Task<QString> KdsServer::bump(QByteArray body) {
    const std::expected<nlohmann::ordered_json, JsonReadFault> read = readBoundedJson(body);
    if (!read && read.error() == JsonReadFault::notJson) co_return QString();
    // JSON that breaks a reading limit, or is not an object, still gets the snapshot, with an
    // error added to it.
    if (!read || !read->is_object()) co_return withError(kUnreadable);
    const nlohmann::ordered_json& ticket = *read;
    const std::shared_ptr<bool> alive = m_alive;
    bool done = false;
    // Without a hook, done stays false and the display is told that the order was not updated.
    if (onBump) {
        try {
            done = co_await onBump(ticket);
        } catch (const std::exception&) {
            done = false;
        }
    }
    // withError reads the hub through this object, so the flag has to be checked first.
    if (!*alive) co_return QString();
    co_return withError(done ? QString() : kNotUpdated);
}

QCoro::Task<QString> KdsServer::recall() {
    const std::shared_ptr<bool> alive = m_alive;
    // This text stands when there is no hook or the hook returns false; a thrown exception
    // replaces it with kRecallFailed.
    QString error = kNothingToRecall;
    if (onRecall) {
        try {
            if (co_await onRecall()) error.clear();
        } catch (const std::exception&) {
            error = kRecallFailed;
        }
    }
    if (!*alive) co_return QString();
    co_return withError(error);
}

QString KdsServer::withError(const QString& error) const {
    if (error.isEmpty()) return m_hub.json();
    // Parsing is told not to throw, so bad text gives a value that is not an object and the hub's
    // JSON goes out unchanged.
    auto snapshot = nlohmann::ordered_json::parse(m_hub.json().toStdString(), nullptr, false);
    if (!snapshot.is_object()) return m_hub.json();
    snapshot["error"] = error.toStdString();
    return QString::fromStdString(snapshot.dump());
}

}  // namespace morvane
