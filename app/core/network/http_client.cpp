// Requests over Qt's network access, awaited as coroutines.
#include "core/network/http_client.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>


#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/network/http_transport_error.h"
#include "core/network/reply_end.h"
#include "core/network/server_address.h"
#include "core/network/server_trust.h"
#include "core/utils/timer_source.h"

namespace morvane {

namespace {

// Attempts of a call to the back office that ended in a handshake it was told nothing of, before
// it is refused as not trusted.
constexpr int kUnjudgedHandshakeAttempts = 3;

// One manager for the whole app, so connections to the server are shared between calls. It is
// owned by the application object and made again should that be replaced or shut down.
QPointer<QNetworkAccessManager>& networkSlot() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

QNetworkAccessManager& network() {
    QPointer<QNetworkAccessManager>& manager = networkSlot();
    if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// A reply is deleted later by its call, or with the manager when the network shuts down first.
class ReplyHandle final {
public:
    explicit ReplyHandle(QNetworkReply* reply) : m_reply(reply) {}
    ~ReplyHandle() {
        if (m_reply) m_reply->deleteLater();
    }
    ReplyHandle(const ReplyHandle&) = delete;
    ReplyHandle& operator=(const ReplyHandle&) = delete;

    QNetworkReply* get() const { return m_reply; }

private:
    QPointer<QNetworkReply> m_reply;
};

// A name inside a quoted form-data header: a quote or a line break would end the header early.
QByteArray quotedPart(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.removeIf([](char c) { return c == '"' || c == '\r' || c == '\n'; });
    return '"' + bytes + '"';
}

QHttpMultiPart* multipartOf(const MultipartBody& body) {
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const MultipartBody::Text& text : body.texts) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quotedPart(text.name));
        part.setBody(text.value.toUtf8());
        multipart->append(part);
    }
    for (const MultipartBody::File& file : body.files) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quotedPart(file.name) +
                                                     "; filename=" + quotedPart(file.fileName));
        part.setRawHeader("Content-Type", file.contentType);
        part.setBody(file.bytes);
        multipart->append(part);
    }
    return multipart;
}

QUrl resolve(const std::optional<QUrl>& baseUrl, const HttpRequest& request) {
    if (!request.path.startsWith(u'/') || request.path.startsWith(QLatin1String("//")))
        throw std::invalid_argument("a request path must begin with a single \"/\"");
    const std::expected<QUrl, QString> backOffice = ServerAddress::backOffice();
    QUrl url;
    if (baseUrl) {
        url = *baseUrl;
    } else {
        if (!backOffice) throw HttpTransportError(backOffice.error(), false);
        url = *backOffice;
    }
    if (request.token && !(backOffice && ServerAddress::sameServer(url, *backOffice)))
        throw std::invalid_argument("the session token goes only to the back-office server");

    QString basePath = url.path();
    while (basePath.endsWith(u'/')) basePath.chop(1);
    url.setPath(basePath + request.path);
    url.setQuery(request.query);
    return url;
}

QNetworkReply* start(const QUrl& url, const HttpRequest& request) {
    QNetworkRequest outgoing(url);
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (request.token) {
        outgoing.setRawHeader("Authorization", "Bearer " + request.token->toUtf8());
        outgoing.setRawHeader("X-Api-Token", request.token->toUtf8());
    }
    for (const auto& [name, value] : request.headers) outgoing.setRawHeader(name, value);

    if (const auto* json = std::get_if<nlohmann::ordered_json>(&request.body)) {
        outgoing.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const std::string text = json->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        return network().sendCustomRequest(outgoing, request.method, QByteArray::fromStdString(text));
    }
    if (const auto* encoded = std::get_if<EncodedJson>(&request.body)) {
        outgoing.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        return network().sendCustomRequest(outgoing, request.method, encoded->bytes);
    }
    if (const auto* form = std::get_if<MultipartBody>(&request.body)) {
        QHttpMultiPart* multipart = multipartOf(*form);
        QNetworkReply* reply = network().sendCustomRequest(outgoing, request.method, multipart);
        multipart->setParent(reply);
        return reply;
    }
    return network().sendCustomRequest(outgoing, request.method);
}

}  // namespace

HttpClient::HttpClient(Options options)
    : m_baseUrl(std::move(options.baseUrl)),
      m_timers(options.timers ? options.timers : &QtTimerSource::instance()) {}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) const {
    // Everything from the client is taken before the first wait; see the class comment.
    TimerSource& timers = *m_timers;
    const QUrl url = resolve(m_baseUrl, request);
    // Only the back office's certificate may be one the user trusts beyond the system's authorities.
    const std::expected<QUrl, QString> backOffice = ServerAddress::backOffice();
    const bool pinnable = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && backOffice &&
                          ServerAddress::sameServer(url, *backOffice);

    const qint64 limit = request.maxBodyBytes.value_or(kDefaultMaxReplyBytes);
    // Another attempt only after a handshake that ended the call before anything of it reached
    // the server: the user trusted the certificate of the one before, or it only waited on a
    // connection whose handshake another call judged.
    bool trustedMeanwhile = false;  // the question was answered yes for this call
    for (int attempt = 0;; ++attempt) {
        const ReplyHandle reply(start(url, request));
        bool timedOut = false;
        bool tooLarge = false;
        std::optional<ServerTrust::Verdict> untrusted;
        QSslCertificate presented;
        {
            QNetworkReply* const raw = reply.get();
            const auto ended = ReplyEnd::follow(*raw);
            const std::unique_ptr<TimerSource::Pending> deadline =
                timers.startOneShot(static_cast<int>(request.timeout.count()), [&timedOut, raw] {
                    timedOut = true;
                    raw->abort();
                });
            QObject::connect(raw, &QNetworkReply::downloadProgress, raw,
                             [&tooLarge, raw, limit](qint64 received, qint64 total) {
                                 if (received <= limit && total <= limit) return;
                                 tooLarge = true;
                                 raw->abort();
                             });
            if (pinnable) {
                // A certificate the system does not vouch for passes when it is the pinned one.
                QObject::connect(raw, &QNetworkReply::sslErrors, raw,
                                 [&untrusted, &presented, raw, url](const QList<QSslError>& errors) {
                                     presented = raw->sslConfiguration().peerCertificate();
                                     const ServerTrust::Verdict verdict = ServerTrust::judge(url, presented);
                                     if (verdict == ServerTrust::Verdict::pinned)
                                         raw->ignoreSslErrors(errors);
                                     else
                                         untrusted = verdict;
                                 });
                // One the system vouches for still must be the pinned one, where a pin is kept.
                QObject::connect(raw, &QNetworkReply::encrypted, raw, [&untrusted, &presented, raw, url] {
                    presented = raw->sslConfiguration().peerCertificate();
                    if (ServerTrust::judge(url, presented) != ServerTrust::Verdict::changed) return;
                    untrusted = ServerTrust::Verdict::changed;
                    raw->abort();
                });
            }
            if (!raw->isFinished()) co_await *ended;
            // Nothing the reply tells later reaches this attempt's state, gone with the attempt.
            if (reply.get()) {
                QObject::disconnect(raw, &QNetworkReply::sslErrors, nullptr, nullptr);
                QObject::disconnect(raw, &QNetworkReply::encrypted, nullptr, nullptr);
                QObject::disconnect(raw, &QNetworkReply::downloadProgress, nullptr, nullptr);
            }
        }
        // Gone with the network's manager without finishing, at a shutdown.
        if (!reply.get()) throw HttpTransportError(QStringLiteral("The call to %1 ended with the network").arg(url.host()), false);

        // A call that waited for a connection whose handshake another call judged fails without
        // being told the certificate, and so may its next attempts while other calls keep meeting
        // the same certificate: the certificate of the connection is judged where it is known,
        // else a few more attempts get a handshake of their own before it is refused as not trusted.
        if (!untrusted && pinnable && reply.get()->error() == QNetworkReply::SslHandshakeFailedError) {
            presented = reply.get()->sslConfiguration().peerCertificate();
            const ServerTrust::Verdict verdict =
                presented.isNull() ? ServerTrust::Verdict::unknown : ServerTrust::judge(url, presented);
            if (!presented.isNull() && verdict != ServerTrust::Verdict::pinned) {
                untrusted = verdict;
            } else {
                if (attempt < kUnjudgedHandshakeAttempts) continue;
                throw ServerTrustError(ServerTrust::refusalUnseen(url, reply.get()->errorString()));
            }
        }
        if (untrusted) {
            if (trustedMeanwhile)
                throw ServerTrustError(QStringLiteral("The certificate of %1 could not be kept as trusted").arg(url.host()));
            QUrl server = url;
            co_await ServerTrust::askToTrust(std::move(server), std::move(presented));
            trustedMeanwhile = true;
            continue;
        }
        if (timedOut) throw HttpTransportError(QStringLiteral("No answer from %1 in time").arg(url.host()), true);
        if (tooLarge) throw HttpTransportError(QStringLiteral("The answer from %1 was too large").arg(url.host()), false);
        const QVariant status = reply.get()->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) throw HttpTransportError(reply.get()->errorString(), false);

        HttpResponse response;
        response.status = status.toInt();
        for (const QNetworkReply::RawHeaderPair& header : reply.get()->rawHeaderPairs())
            response.headers.append({header.first, header.second});
        response.body = reply.get()->readAll();
        if (response.body.size() > limit)
            throw HttpTransportError(QStringLiteral("The answer from %1 was too large").arg(url.host()), false);
        co_return response;
    }
}

void HttpClient::shutDownNetwork() {
    QPointer<QNetworkAccessManager>& manager = networkSlot();
    if (!manager) return;
    // Each abort finishes its reply at once, so its call ends with an error before the manager
    // and its replies go.
    for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)) reply->abort();
    delete manager.data();
}

bool HttpClient::callsInFlight() {
    const QPointer<QNetworkAccessManager>& manager = networkSlot();
    return manager && manager->findChild<QNetworkReply*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

}  // namespace morvane
