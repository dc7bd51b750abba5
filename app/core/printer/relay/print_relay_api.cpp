/*
 * Carries print jobs between counters as JSON over a single server path: a POST hands in a job or
 * acknowledges one, and a GET fetches the waiting ones. sendBill and sendKot only choose a key and
 * build a payload; post wraps both, sends the job and turns the reply into a result. The token is
 * read afresh for each request, and without one no request is made. The two role questions are
 * answers for the caller: the sending and fetching methods do not check the role themselves.
 */
#include "core/printer/relay/print_relay_api.h"

#include <chrono>
#include <exception>

#include "core/auth/auth_session.h"
#include "core/auth/permission_service.h"
#include "core/printer/relay/print_relay_codec.h"
#include "core/utils/bounded_json.h"
#include "core/utils/json_text.h"
#include "features/restaurant/domain/kot_ticket_json.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

constexpr const char* kPath = "/api/print_relay";
const QList<std::pair<QByteArray, QByteArray>> kAccept = {{"Accept", "application/json"}};

// Turns a body that cannot be read into a discarded value instead of an error, so callers test the
// reply itself and need no second failure path.
Json parsed(const QByteArray& body) {
    // A refused reply reads as no JSON, as every caller treats a discarded value.
    std::expected<Json, JsonReadFault> json = readBoundedJson(body);
    return json ? std::move(*json) : Json(Json::value_t::discarded);
}

PrintJobResult networkFailure() {
    return PrintJobResult::failure(QStringLiteral("Could not reach the printer phone. Check the internet."),
                                   QStringLiteral("network"));
}

}  // namespace

PrintRelayApi::PrintRelayApi()
    : PrintRelayApi(Dependencies{
          .token = [] { return AuthSession::instance().token(); },
          .role = []() -> std::optional<StaffRole> {
              // The role lookup may throw. Catching everything turns that into "no role", which
              // makes both role questions below answer false.
              try {
                  return PermissionService::instance().role();
              } catch (...) {
                  return std::nullopt;
              }
          },
      }) {}

PrintRelayApi::PrintRelayApi(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

bool PrintRelayApi::sendsToCounterPrinter() const {
    const std::optional<StaffRole> role = m_deps.role();
    // An empty optional equals no role, so an unreadable role gives false here without a check of
    // its own.
    return role == StaffRole::waiter || role == StaffRole::cashier;
}

bool PrintRelayApi::printsRelayJobs() const {
    const std::optional<StaffRole> role = m_deps.role();
    // Relies on the declaration order of StaffRole: a role inserted before manager would start
    // printing. The test for a value has to stay, since an empty optional compares as less than
    // any role and would pass the comparison on its own.
    return role && *role <= StaffRole::manager;
}

std::optional<QString> PrintRelayApi::signedInToken() const {
    std::optional<QString> token = m_deps.token();
    // An empty token is folded into "none", so callers have one signed-out case to test.
    if (token && token->isEmpty()) return std::nullopt;
    return token;
}

QString PrintRelayApi::clip(const QString& clientKey) {
    // Trimming comes before the cut, so leading spaces do not use up the 80 characters. Keys that
    // differ only after the 80th character become the same key.
    return clientKey.trimmed().left(80);
}

QCoro::Task<PrintJobResult> PrintRelayApi::sendBill(Bill bill, Shop shop, QString copyType,
                                                    std::optional<QString> dedupeKey) const {
    QString key = dedupeKey.value_or(QString()).trimmed();
    // A missing or blank key is replaced by one built from the bill, for example "bill-b1-INV/9",
    // so sending the same bill again without a key repeats the same one.
    if (key.isEmpty()) key = QStringLiteral("bill-") + bill.id + QLatin1Char('-') + bill.billNo;
    Json payload = {{"bill", billToRelay(bill)}, {"shop", shopToRelay(shop)}, {"copyType", copyType.toStdString()}};
    const QString kind = QStringLiteral("bill");
    co_return co_await post(key, kind, std::move(payload));
}

QCoro::Task<PrintJobResult> PrintRelayApi::sendKot(KitchenTicketRequest request) const {
    QString key = request.dedupeKey.value_or(QString()).trimmed();
    if (key.isEmpty())
        key = QStringLiteral("kot-") + request.ticket.id + QLatin1Char('-') + QString::number(request.ticket.kotNumber);
    // These nine keys are present in each ticket job; a missing token number goes out as null
    // rather than being left out.
    Json payload = {{"kot", kotTicketToJson(request.ticket)},
                    {"tableLabel", request.tableLabel.toStdString()},
                    {"shopName", request.shopName.toStdString()},
                    {"waiterName", request.waiterName.toStdString()},
                    {"guestCount", request.guestCount},
                    {"orderType", request.orderType.toStdString()},
                    {"stationName", request.stationName.toStdString()},
                    {"tokenNo", request.tokenNo ? Json(request.tokenNo->toStdString()) : Json(nullptr)},
                    {"voidSlip", request.voidSlip}};
    // Tests whether a list was given, not whether it has lines: an empty override still sends an
    // empty "lines" array.
    if (request.linesOverride) {
        Json lines = Json::array();
        for (const KotTicketLine& line : *request.linesOverride) lines.push_back(kotTicketLineToJson(line));
        payload["lines"] = std::move(lines);
    }
    // Only the slips that are more than a ticket carry these, so a counter that has not learnt
    // them still prints the ticket itself.
    if (!request.movedFrom.isEmpty()) payload["movedFrom"] = request.movedFrom.toStdString();
    if (!request.ticketNo.isEmpty()) payload["ticketNo"] = request.ticketNo.toStdString();
    const QString kind = QStringLiteral("kot");
    co_return co_await post(key, kind, std::move(payload));
}

// Takes its arguments by value because the coroutine can be suspended during the request, when a
// caller's temporaries may already be gone.
QCoro::Task<PrintJobResult> PrintRelayApi::post(QString clientKey, QString kind, Json payload) const {
    const std::optional<QString> token = signedInToken();
    if (!token)
        co_return PrintJobResult::failure(QStringLiteral("Sign in again to send this to the printer."),
                                          QStringLiteral("no_token"));
    Json job = {{"kind", kind.toStdString()}, {"client_key", clip(clientKey).toStdString()}, {"payload", std::move(payload)}};
    HttpRequest request = HttpRequest::postJson(kPath, std::move(job), 20s, token);
    request.headers = kAccept;
    HttpResponse response;
    try {
        // An exception here means that no usable reply came, a timeout included. An HTTP error
        // status does not end up in the handler; it is judged below with the body.
        response = co_await m_deps.http.send(std::move(request));
    } catch (const std::exception&) {
        co_return networkFailure();
    }
    const Json reply = parsed(response.body);
    // A body that is not JSON, such as a proxy's HTML error page, is reported like a lost
    // connection. This has to come before the lookups below, which need a real value.
    if (reply.is_discarded()) co_return networkFailure();
    // Success needs both status 200 and the boolean true; a 1 or the text "true" is not enough.
    // is_object() is tested first because value() throws on anything else.
    if (response.status == 200 && reply.is_object() && reply.value("ok", Json()) == Json(true)) {
        const auto jobId = reply.find("job_id");
        // "Completed" tells that the server took the job, not that paper came out. The id may be a
        // number or text: 41 and "41" both give "41", and a missing one gives an empty id.
        co_return PrintJobResult{.jobId = jobId == reply.end() ? QString() : jsonValueText(*jobId),
                                 .status = PrintJobStatus::completed,
                                 .message = QStringLiteral("Sent to the counter printer")};
    }
    if (!reply.is_object())
        co_return PrintJobResult::failure(QStringLiteral("Could not reach the printer phone"), QStringLiteral("http"));
    const auto message = reply.find("message");
    // An absent, null or empty message falls back to the general text below, so the user does not
    // see a blank failure.
    const QString text = message == reply.end() || message->is_null() ? QString() : jsonValueText(*message);
    const auto error = reply.find("error");
    co_return PrintJobResult::failure(text.isEmpty() ? QStringLiteral("Could not reach the printer phone") : text,
                                      error == reply.end() ? QString() : jsonValueText(*error));
}

QCoro::Task<std::vector<Json>> PrintRelayApi::pending() const {
    std::vector<Json> jobs;
    const std::optional<QString> token = signedInToken();
    // Each early exit returns the same empty list, so a caller cannot tell a failure from a server
    // with nothing waiting.
    if (!token) co_return jobs;
    HttpRequest request{
        .method = "GET", .path = QString::fromLatin1(kPath), .timeout = 12s, .token = token, .headers = kAccept};
    HttpResponse response;
    try {
        response = co_await m_deps.http.send(std::move(request));
    } catch (const std::exception&) {
        co_return jobs;
    }
    const Json reply = parsed(response.body);
    if (response.status != 200 || !reply.is_object() || reply.value("ok", Json()) != Json(true)) co_return jobs;
    const auto list = reply.find("jobs");
    if (list == reply.end() || !list->is_array()) co_return jobs;
    // Entries that are not objects are dropped one by one, so a malformed entry does not hold back
    // the good jobs around it.
    for (const Json& job : *list)
        if (job.is_object()) jobs.push_back(job);
    co_return jobs;
}

QCoro::Task<> PrintRelayApi::ack(std::int64_t jobId) const {
    const std::optional<QString> token = signedInToken();
    // An id of 0 or below is treated as no job and is not posted.
    if (!token || jobId <= 0) co_return;
    HttpRequest request = HttpRequest::postJson(kPath, Json{{"ack", jobId}}, 12s, token);
    request.headers = kAccept;
    try {
        // The reply is dropped unread, so a refusal by the server passes as quietly as a lost
        // connection.
        co_await m_deps.http.send(std::move(request));
    } catch (const std::exception&) {
        // A lost acknowledgement brings the job back, and the watcher acknowledges it again.
    }
}

}  // namespace morvane
