// The stand-in server over Qt's HTTP server.
#include "tests/support/fake_back_office.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslCertificate>
#include <QSslKey>

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace morvane::test {

namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
        case QHttpServerRequest::Method::Get:
            return "GET";
        case QHttpServerRequest::Method::Put:
            return "PUT";
        case QHttpServerRequest::Method::Delete:
            return "DELETE";
        case QHttpServerRequest::Method::Post:
            return "POST";
        case QHttpServerRequest::Method::Head:
            return "HEAD";
        case QHttpServerRequest::Method::Options:
            return "OPTIONS";
        case QHttpServerRequest::Method::Patch:
            return "PATCH";
        default:
            return "OTHER";
    }
}

}  // namespace

std::optional<QByteArray> RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

nlohmann::ordered_json RecordedRequest::json() const {
    // The last argument turns exceptions off. Without it a body that is empty or malformed would
    // throw inside the test; this way the caller checks is_discarded().
    return nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
}

ScriptedReply ScriptedReply::json(int status, const nlohmann::ordered_json& body) {
    // An ordered_json dumps its keys in the order they were inserted, so the bytes sent follow the
    // order the test wrote.
    return {status, QByteArray::fromStdString(body.dump()), {{"Content-Type", "application/json"}}};
}

ScriptedReply ScriptedReply::text(int status, QByteArray body) {
    return {status, std::move(body), {{"Content-Type", "text/plain"}}};
}

// Takes requests below Qt's own routing and hands each one to the owner's answer(). The routes,
// the recorded requests and the held replies therefore live in FakeBackOffice, and outlast this
// object when serveTls replaces it.
class FakeBackOffice::Server final : public QAbstractHttpServer {
public:
    explicit Server(FakeBackOffice& owner) : m_owner(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        // The path is stored without its query, because routes match on the path alone:
        // "/api/login?x=1" is recorded as "/api/login", with x=1 in the query field.
        RecordedRequest recorded{
            methodName(request.method()), request.url().path(), request.query(), {}, request.body()};
        for (const auto& [name, value] : request.headers()) recorded.headers.append({name, value});
        // The responder may outlive this call when the reply is held.
        auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
        // A std::function must be copyable and a responder can only be moved, so the lambda shares
        // it through a pointer. The last copy of the lambda to go, here or in the held list, frees
        // the responder.
        m_owner.answer(std::move(recorded), [responder](const ScriptedReply& reply) {
            responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
            for (const auto& [name, value] : reply.headers) responder->writeHeader(name, value);
            // The reply is written in pieces, so the length is given by hand. It tells the client
            // where the body ends on a connection that stays open.
            responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
            responder->writeBody(reply.body);
        });
        // True tells Qt that the request is taken, also when its reply is held and nothing has
        // been written yet.
        return true;
    }

    // Qt calls this for a request that handleRequest declined. That method takes each one, so
    // nothing is left to answer here.
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    FakeBackOffice& m_owner;
};

FakeBackOffice::FakeBackOffice(quint16 port) : m_server(std::make_unique<Server>(*this)) {
    // Port 0 lets the system choose. The result is the port really bound, or 0 when listening
    // failed, so it is kept in place of the argument.
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    if (m_port == 0) throw std::runtime_error("the stand-in server cannot listen on 127.0.0.1");
}

// Puts the environment back only if becomeBackOffice changed it. No saved URL means the variable
// was not set before, so it is removed and not left empty.
FakeBackOffice::~FakeBackOffice() {
    if (!m_isBackOffice) return;
    if (m_previousServerUrl)
        qputenv("MORVANE_SERVER_URL", *m_previousServerUrl);
    else
        qunsetenv("MORVANE_SERVER_URL");
}

QUrl FakeBackOffice::url() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port));
}

void FakeBackOffice::serveTls(const QByteArray& certificatePem, const QByteArray& keyPem) {
    const QSslCertificate certificate(certificatePem, QSsl::Pem);
    // The key is read as an elliptic-curve one; an RSA key gives a null key and throws below,
    // before the running server is touched.
    const QSslKey key(keyPem, QSsl::Ec, QSsl::Pem);
    if (certificate.isNull() || key.isNull()) throw std::runtime_error("the stand-in server's certificate cannot be read");
    // Qt's server takes its TLS setup when it starts listening: it listens again, on the same port.
    m_server = std::make_unique<Server>(*this);
    m_server->sslSetup(certificate, key);
    // The assignment above destroyed the old server, which gave up the port. Getting the same
    // number back matters because url() may already have been handed out with it.
    if (m_server->listen(QHostAddress::LocalHost, m_port) != m_port)
        throw std::runtime_error("the stand-in server cannot listen again on its port");
    // Set before url() is asked below, so that the variable gets the https address.
    m_tls = true;
    if (m_isBackOffice) qputenv("MORVANE_SERVER_URL", url().toString().toUtf8());
}

void FakeBackOffice::becomeBackOffice() {
    // Only the first call saves the old value. A second one would save this server's own URL, and
    // the destructor would then restore that.
    if (!m_isBackOffice && qEnvironmentVariableIsSet("MORVANE_SERVER_URL"))
        m_previousServerUrl = qgetenv("MORVANE_SERVER_URL");
    m_isBackOffice = true;
    qputenv("MORVANE_SERVER_URL", url().toString().toUtf8());
}

void FakeBackOffice::on(const QByteArray& method, const QString& path, ScriptedReply reply) {
    on(method, path, [reply](const RecordedRequest&) { return reply; });
}

void FakeBackOffice::on(const QByteArray& method, const QString& path, Handler handler) {
    m_routes.insert({method, path}, std::move(handler));
}

void FakeBackOffice::onEveryPathUnder(const QByteArray& method, const QString& folder, Handler handler) {
    m_folderRoutes.insert({method, folder}, std::move(handler));
}

std::optional<RecordedRequest> FakeBackOffice::lastRequestTo(const QString& path) const {
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it)
        if (it->path == path) return *it;
    return std::nullopt;
}

qsizetype FakeBackOffice::heldCount() const {
    return m_held.size();
}

void FakeBackOffice::releaseHeld() {
    // The list is emptied before the first answer goes out, so a reply held while these are being
    // sent waits for the next release and does not disturb the loop.
    const auto held = std::exchange(m_held, {});
    for (const auto& [reply, respond] : held) respond(reply);
}

// Looks for an exact route first, then for a folder route, and falls back to 404. Folder routes
// are tried in the map's key order, so of "/menu/" and "/menu/items/" under one method the shorter
// is tried first and answers GET /menu/items/3.
void FakeBackOffice::answer(RecordedRequest request, std::function<void(const ScriptedReply&)> respond) {
    // Recorded before the handler runs, so a handler can already find its own request through
    // lastRequestTo.
    if (m_keepsRequests) m_requests.append(request);
    const Handler* handler = nullptr;
    if (const auto route = m_routes.constFind({request.method, request.path}); route != m_routes.cend())
        handler = &*route;
    for (auto folder = m_folderRoutes.cbegin(); !handler && folder != m_folderRoutes.cend(); ++folder)
        if (folder.key().first == request.method && request.path.startsWith(folder.key().second)) handler = &*folder;
    // The handler runs when the request arrives, also for a held reply: what releaseHeld sends
    // later was decided here.
    const ScriptedReply reply =
        handler ? (*handler)(request) : ScriptedReply::json(404, {{"ok", false}, {"error", "no such route"}});
    if (reply.held)
        m_held.append({reply, std::move(respond)});
    else
        respond(reply);
}

}  // namespace morvane::test
