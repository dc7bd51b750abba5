/*
 * Reads and changes QR orders through one server path: a GET lists them, and each action is a POST
 * whose JSON body says what to do. Without a sign-in token nothing is sent and the result is empty
 * or false. A 401 answer reports the session as ended, again with an empty or false result. An
 * answer that is not readable JSON throws from the list and the order actions, while ringing the
 * staff logs such trouble and never reads the body.
 */
#include "features/restaurant/data/qr_order_api.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>

#include "core/auth/auth_session.h"
#include "core/utils/bounded_json.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

constexpr const char* kPath = "/api/menu_orders";
const QList<std::pair<QByteArray, QByteArray>> kAccept = {{"Accept", "application/json"}};

Json decoded(const HttpResponse& response) {
    std::expected<Json, JsonReadFault> reply = readBoundedJson(response.body);
    if (!reply)
        throw QrOrderReplyError(QStringLiteral("The QR order server's answer (%1) %2")
                                    .arg(response.status)
                                    .arg(jsonReadFaultText(reply.error()))
                                    .toStdString());
    return std::move(*reply);
}

// Only status 200 with `ok` as the boolean true counts; the number 1 or the text "true" does not.
// The object test must come before value(), which throws on any other JSON type.
bool succeeded(const HttpResponse& response, const Json& reply) {
    return response.status == 200 && reply.is_object() && reply.value("ok", Json()) == Json(true);
}

}  // namespace

// The app's own wiring: the token is read from the shared sign-in session at each call, so a new
// sign-in takes effect without a new QrOrderApi.
QrOrderApi::QrOrderApi()
    : QrOrderApi(Dependencies{
          .token = [] { return AuthSession::instance().token(); },
          .sessionEnded =
              [] { AuthSession::instance().forceLogout(QStringLiteral("Session ended. Please sign in again.")); },
      }) {}

QrOrderApi::QrOrderApi(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

// An empty token counts as not signed in, so callers need to test only for a missing one.
std::optional<QString> QrOrderApi::signedInToken() const {
    std::optional<QString> token = m_deps.token();
    if (token && token->isEmpty()) return std::nullopt;
    return token;
}

QCoro::Task<QList<QrOrder>> QrOrderApi::list() const {
    QList<QrOrder> orders;
    const std::optional<QString> token = signedInToken();
    if (!token) co_return orders;
    // The copy lives in the coroutine's frame, so the callbacks used after the wait stay valid
    // even if this object is gone by then.
    const Dependencies deps = m_deps;
    HttpRequest request{.method = "GET",
                        .path = QString::fromLatin1(kPath),
                        .timeout = 6s,
                        .token = token,
                        .headers = kAccept,
                        .maxBodyBytes = QrOrderApi::kMaxListBytes};
    const HttpResponse response = co_await deps.http.send(std::move(request));
    // Checked before the body is decoded, so a 401 with a body that is not JSON still ends the
    // session and does not throw.
    if (response.status == 401) {
        if (deps.sessionEnded) deps.sessionEnded();
        co_return orders;
    }
    const Json reply = decoded(response);
    // A refused request and a reply without `orders` both give an empty list, which the caller
    // cannot tell from having no orders.
    if (!succeeded(response, reply)) co_return orders;
    const auto list = reply.find("orders");
    if (list == reply.end()) co_return orders;
    QList<QrOrder> read = qrOrdersFromList(*list);
    co_return read;
}

QCoro::Task<bool> QrOrderApi::post(Json body) const {
    const std::optional<QString> token = signedInToken();
    if (!token) co_return false;
    const Dependencies deps = m_deps;
    HttpRequest request = HttpRequest::postJson(kPath, std::move(body), 12s, token);
    request.headers = kAccept;
    const HttpResponse response = co_await deps.http.send(std::move(request));
    if (response.status == 401) {
        if (deps.sessionEnded) deps.sessionEnded();
        co_return false;
    }
    // The body is decoded before the status is judged, so an error page in HTML throws
    // QrOrderReplyError, while a JSON refusal gives false.
    co_return succeeded(response, decoded(response));
}

// The text is taken by value, as in the other coroutines here, so it does not depend on the
// caller's string once the call is suspended.
QCoro::Task<bool> QrOrderApi::setStatus(std::int64_t id, QString status) const {
    Json body = {{"id", id}, {"status", status.toStdString()}};
    co_return co_await post(std::move(body));
}

QCoro::Task<bool> QrOrderApi::setPaid(std::int64_t id, bool paid) const {
    Json body = {{"id", id}, {"paid", paid}};
    co_return co_await post(std::move(body));
}

QCoro::Task<bool> QrOrderApi::closeSession(QString billNo, QList<std::int64_t> orderIds, std::int64_t sessionId) const {
    co_return co_await sessionPost("close_session", sessionId, std::move(billNo), std::move(orderIds));
}

QCoro::Task<bool> QrOrderApi::resetSession(std::int64_t sessionId) const {
    co_return co_await sessionPost("reset_session", sessionId);
}

QCoro::Task<bool> QrOrderApi::sessionPost(const char* kind, std::int64_t sessionId, QString billNo,
                                          QList<std::int64_t> orderIds) const {
    // Session ids start at 1 here: zero or less gives false without a request.
    if (sessionId <= 0) co_return false;
    // Made an array from the start, so a call without orders sends [] and not null.
    Json ids = Json::array();
    for (const std::int64_t id : orderIds) ids.push_back(id);
    Json body = {{"kind", kind}, {"session_id", sessionId}, {"bill_no", billNo.toStdString()}, {"order_ids", ids}};
    co_return co_await post(std::move(body));
}

// A ring that fails must not disturb the caller, so errors from sending end in the log and there
// is no result to check.
QCoro::Task<> QrOrderApi::ringStaff(QString kind, QString tableLabel, int ticket) const {
    const std::optional<QString> token = signedInToken();
    if (!token) co_return;
    const Dependencies deps = m_deps;
    HttpRequest request = HttpRequest::postJson(
        kPath, {{"kind", kind.toStdString()}, {"table", tableLabel.toStdString()}, {"ticket", ticket}}, 8s, token);
    try {
        const HttpResponse response = co_await deps.http.send(std::move(request));
        if (response.status == 401 && deps.sessionEnded) deps.sessionEnded();
        // Integer division keeps the first digit: 204 / 100 is 2 and passes, 404 / 100 is 4 and is
        // logged. A 401 is logged too, after the session has been ended.
        if (response.status / 100 != 2)
            qInfo().noquote() << QStringLiteral("[restaurant] staff ring %1 answered %2").arg(kind).arg(response.status);
    } catch (const std::exception& error) {
        qInfo().noquote() << QStringLiteral("[restaurant] staff ring %1 not sent: %2").arg(kind, QString::fromUtf8(error.what()));
    }
}

}  // namespace morvane
