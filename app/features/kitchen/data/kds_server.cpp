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

bool isJsonBody(const KdsHttpRequest& request) {
    const QList<QByteArray> types = request.header("content-type");
    if (types.size() != 1) return false;
    const QByteArray& type = types.first();
    return type.left(type.indexOf(';') < 0 ? type.size() : type.indexOf(';')).trimmed().toLower() == "application/json";
}

}  // namespace

KdsServer::KdsServer(const KdsHub& hub) : m_hub(hub) {
    connect(&m_listener, &QTcpServer::newConnection, this, &KdsServer::accept);
}

KdsServer::~KdsServer() { *m_alive = false; }

void KdsServer::ensure() {
    if (m_listener.isListening()) return;
    m_port = m_listener.listen(QHostAddress::LocalHost, 0) ? m_listener.serverPort() : 0;
}

void KdsServer::accept() {
    while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto request = std::make_shared<KdsHttpRequest>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            if (request->progress() != KdsHttpRequest::Progress::incomplete) {
                socket->readAll();
                return;
            }
            switch (request->feed(socket->readAll())) {
                case KdsHttpRequest::Progress::incomplete:
                    return;
                case KdsHttpRequest::Progress::malformed:
                    return respond(socket, 400);
                case KdsHttpRequest::Progress::tooLarge:
                    return respond(socket, 413);
                case KdsHttpRequest::Progress::complete:
                    (void)answer(socket, request);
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

QCoro::Task<> KdsServer::answer(QTcpSocket* socket, std::shared_ptr<KdsHttpRequest> request) {
    const QByteArray& method = request->method();
    const QByteArray& path = request->path();
    if (!fromDisplayApp(*request)) co_return reply(socket, path, 403);
    if (method == "GET" && path == "/kds") co_return reply(socket, path, 200, m_hub.json().toUtf8(), true);
    const bool isBump = method == "POST" && path == "/kds/bump";
    const bool isRecall = method == "POST" && path == "/kds/recall";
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

void KdsServer::reply(QTcpSocket* socket, const QByteArray& path, int status, const QByteArray& body, bool json) {
    respond(socket, status, body, json);
    emit answered(path, status);
}

QCoro::Task<QString> KdsServer::bump(QByteArray body) {
    const std::expected<nlohmann::ordered_json, JsonReadFault> read = readBoundedJson(body);
    if (!read && read.error() == JsonReadFault::notJson) co_return QString();
    if (!read || !read->is_object()) co_return withError(kUnreadable);
    const nlohmann::ordered_json& ticket = *read;
    const std::shared_ptr<bool> alive = m_alive;
    bool done = false;
    if (onBump) {
        try {
            done = co_await onBump(ticket);
        } catch (const std::exception&) {
            done = false;
        }
    }
    if (!*alive) co_return QString();
    co_return withError(done ? QString() : kNotUpdated);
}

QCoro::Task<QString> KdsServer::recall() {
    const std::shared_ptr<bool> alive = m_alive;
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
    auto snapshot = nlohmann::ordered_json::parse(m_hub.json().toStdString(), nullptr, false);
    if (!snapshot.is_object()) return m_hub.json();
    snapshot["error"] = error.toStdString();
    return QString::fromStdString(snapshot.dump());
}

}  // namespace morvane
