// Reading the account calls' answers.
#include "core/auth/account_reply.h"

#include <nlohmann/json.hpp>

#include "core/network/http_response.h"
#include "core/utils/json_text.h"

namespace morvane {

using Json = nlohmann::ordered_json;

// The empty object in place of an unreadable body keeps m_body an object, which the lookups by key
// in the other methods rely on.
AccountReply AccountReply::ofAccountCall(const HttpResponse& response) {
    return {response.status, response.jsonObject().value_or(Json::object())};
}

AccountReply AccountReply::ofOtpCall(const HttpResponse& response) {
    if (std::optional<Json> object = response.jsonObject()) return {response.status, std::move(*object)};
    // A body of "Too many requests" becomes "ok" false with that text as "error", so succeeded()
    // is false even at status 200 and errorOr() returns the text.
    return {response.status, Json{{"ok", false}, {"error", QString::fromUtf8(response.body).toStdString()}}};
}

bool AccountReply::succeeded() const {
    const auto ok = m_body.find("ok");
    // The type is tested before get<bool>(), which throws on anything but a boolean. An "ok" of 1
    // or "true" is therefore no success.
    return m_status == 200 && ok != m_body.end() && ok->is_boolean() && ok->get<bool>();
}

std::optional<QString> AccountReply::code() const {
    const auto code = m_body.find("code");
    if (code == m_body.end() || code->is_null()) return std::nullopt;
    return jsonValueText(*code);
}

bool AccountReply::hasCode(const char* code) const {
    // The parameter hides the method, hence this->. A reply without a code compares unequal to
    // every text.
    return this->code() == QLatin1String(code);
}

QString AccountReply::errorOr(const QString& fallback) const {
    const auto error = m_body.find("error");
    if (error == m_body.end()) return fallback;
    const QString text = jsonValueText(*error);
    return text.isEmpty() ? fallback : text;
}

AuthApiException AccountReply::failure(const QString& fallback) const {
    return AuthApiException(errorOr(fallback), code(), m_status);
}

// The code is always "UNAUTHORIZED" here, whatever code the reply carries, so callers can test for
// that one value.
void AccountReply::throwIfSessionExpired() const {
    if (m_status == 401)
        throw AuthApiException(errorOr(QStringLiteral("Session expired")), QStringLiteral("UNAUTHORIZED"),
                               401);
}

void AccountReply::throwIfAuthFailed() const {
    throwIfSessionExpired();
    // A 403 with another code, such as "INACTIVE", passes and is left to the caller's own success
    // test.
    if (m_status == 403 && (hasCode("FORBIDDEN") || hasCode("OWNER_ONLY")))
        throw AuthApiException(errorOr(QStringLiteral("Not allowed")), code(), 403);
}

}  // namespace morvane
