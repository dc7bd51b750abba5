/*
 * Asks the server for a bill number or hands one back, each as a JSON post to the same path, told
 * apart by its "action". Failures end inside the coroutines: `next` turns them into no number and
 * `release` drops them, so callers need no handler of their own.
 */
#include "features/order/data/invoice_number_api.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

constexpr qsizetype kMaxBillNoLength = 16;
constexpr const char* kPath = "/api/invoice_number";

}  // namespace

// Letters and digits are compared by range, so those outside ASCII are refused. "AB/12" passes,
// "AB-12" does not, as it lacks the "/".
bool InvoiceNumberApi::isServerBillNo(const QString& billNo) {
    if (billNo.isEmpty() || billNo.size() > kMaxBillNoLength || !billNo.contains(u'/')) return false;
    for (const QChar c : billNo) {
        const bool allowed = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                             c == u'-' || c == u'/';
        if (!allowed) return false;
    }
    return true;
}

QCoro::Task<std::optional<QString>> InvoiceNumberApi::next(QString token) const {
    if (token.isEmpty()) co_return std::nullopt;
    // The copy lives in the coroutine's own frame, so the request does not lean on this object
    // while it is suspended.
    const HttpClient http = m_http;
    try {
        HttpRequest request = HttpRequest::postJson(kPath, Json{{"action", "next"}}, kTimeout, token);
        const HttpResponse response = co_await http.send(std::move(request));
        const std::optional<Json> reply = response.jsonObject();
        // A missing "ok" reads as null and so counts as a refusal, as does the text "true".
        if (response.status != 200 || !reply || reply->value("ok", Json()) != true) co_return std::nullopt;
        const auto billNo = reply->find("bill_no");
        if (billNo == reply->end() || !billNo->is_string()) co_return std::nullopt;
        const QString number = QString::fromStdString(billNo->get<std::string>()).trimmed();
        // Checked after trimming, so blanks around the number neither count towards its length nor
        // refuse it.
        if (!isServerBillNo(number)) co_return std::nullopt;
        co_return number;
    } catch (const std::exception&) {
        co_return std::nullopt;  // offline, refused or too slow: the device numbers the bill itself
    }
}

QCoro::Task<> InvoiceNumberApi::release(QString token, QString billNo) const {
    if (token.isEmpty()) co_return;
    const HttpClient http = m_http;
    try {
        HttpRequest request = HttpRequest::postJson(
            kPath, Json{{"action", "release"}, {"bill_no", billNo.toStdString()}}, kTimeout, token);
        co_await http.send(std::move(request));
    } catch (const std::exception&) {
        // The server keeps the number as used; a gap in the series is all that comes of it.
    }
}

}  // namespace morvane
