// A decoded answer of the account calls, and the rules that every such call applies to it.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

#include "core/auth/auth_api_exception.h"

namespace morvane {

struct HttpResponse;

// A reply that passed the success test but lacks what the call needs (no token, a user that is no
// object): not a refusal of the server, so not an AuthApiException.
class ReplyFormatError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AccountReply final {
public:
    AccountReply(int status, nlohmann::ordered_json body) : m_status(status), m_body(std::move(body)) {}

    // The account client's reading: a body that is not a JSON object is an empty reply, so the
    // call fails with its own default text.
    static AccountReply ofAccountCall(const HttpResponse& response);
    // The OTP client's reading: a body that is not a JSON object is a failure whose error is the
    // body's text, so a plain-text refusal of the server is what the user sees.
    static AccountReply ofOtpCall(const HttpResponse& response);

    int status() const { return m_status; }
    const nlohmann::ordered_json& body() const { return m_body; }

    // Status 200 with "ok" equal to true.
    bool succeeded() const;
    // "code" as text; none when absent or null.
    std::optional<QString> code() const;
    bool hasCode(const char* code) const;
    // "error" as text when it holds a non-empty one, else `fallback`.
    QString errorOr(const QString& fallback) const;

    // The usual failure: the reply's error (or `fallback`), its code and the HTTP status.
    AuthApiException failure(const QString& fallback) const;

    // The check most signed-in calls run before their success test: 401 is "UNAUTHORIZED"
    // ("Session expired" unless the reply says otherwise); 403 with "FORBIDDEN" or "OWNER_ONLY"
    // keeps that code ("Not allowed"). Other replies pass.
    void throwIfAuthFailed() const;
    // Only the 401 half, for the device calls.
    void throwIfSessionExpired() const;

private:
    int m_status;
    nlohmann::ordered_json m_body;  // always an object
};

}  // namespace morvane
