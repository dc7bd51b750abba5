// A stand-in for the shop's back-office server on 127.0.0.1: each test scripts the answers of the
// routes it needs, and every request is recorded as it arrived.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace morvane::test {

struct RecordedRequest {
    QByteArray method;  // "GET", "POST"
    QString path;       // "/api/login"
    QUrlQuery query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of this name, compared without case; none when it was not sent.
    std::optional<QByteArray> header(const QByteArray& name) const;
    // The body as JSON; a discarded value when it is not JSON.
    nlohmann::ordered_json json() const;
};

struct ScriptedReply {
    int status = 200;
    QByteArray body{};
    QList<std::pair<QByteArray, QByteArray>> headers{};
    // Kept unanswered until releaseHeld: a server that is slow, for as long as the test wants.
    bool held = false;

    static ScriptedReply json(int status, const nlohmann::ordered_json& body);
    static ScriptedReply text(int status, QByteArray body);
};

class FakeBackOffice final {
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    // Listens on 127.0.0.1, on `port` or on one the system picks; throws std::runtime_error when
    // it cannot. Runs on the event loop of the thread that made it.
    explicit FakeBackOffice(quint16 port = 0);
    ~FakeBackOffice();
    FakeBackOffice(const FakeBackOffice&) = delete;
    FakeBackOffice& operator=(const FakeBackOffice&) = delete;

    quint16 port() const { return m_port; }
    QUrl url() const;  // "http://127.0.0.1:<port>", or https after serveTls

    // From now on answers over TLS with this certificate (PEM) and key, as a shop's own server does.
    void serveTls(const QByteArray& certificatePem, const QByteArray& keyPem);

    // Makes this server the app's back office (MORVANE_SERVER_URL) until it is destroyed.
    void becomeBackOffice();

    // The answer to `method` and `path` (the query is not part of the route), replacing any
    // earlier one. A request to a route without an answer gets 404 and {"ok": false}.
    void on(const QByteArray& method, const QString& path, ScriptedReply reply);
    void on(const QByteArray& method, const QString& path, Handler handler);
    // The answer to every path under `folder` ("/menu/"), unless the path has an answer of its own.
    void onEveryPathUnder(const QByteArray& method, const QString& folder, Handler handler);

    const QList<RecordedRequest>& requests() const { return m_requests; }
    // From now on requests are answered but not kept: a server that runs for hours, as the demo
    // does, would otherwise grow by every poll.
    void keepNoRequests() {
        m_keepsRequests = false;
        m_requests.clear();
    }
    // The last request to `path`; none when there was none.
    std::optional<RecordedRequest> lastRequestTo(const QString& path) const;

    qsizetype heldCount() const;
    // Answers every held request with its scripted reply.
    void releaseHeld();

private:
    class Server;

    void answer(RecordedRequest request, std::function<void(const ScriptedReply&)> respond);

    std::unique_ptr<Server> m_server;
    quint16 m_port = 0;
    QMap<std::pair<QByteArray, QString>, Handler> m_routes;
    QMap<std::pair<QByteArray, QString>, Handler> m_folderRoutes;
    QList<RecordedRequest> m_requests;
    QList<std::pair<ScriptedReply, std::function<void(const ScriptedReply&)>>> m_held;
    std::optional<QByteArray> m_previousServerUrl;  // what becomeBackOffice replaced
    bool m_isBackOffice = false;
    bool m_tls = false;
    bool m_keepsRequests = true;
};

}  // namespace morvane::test
