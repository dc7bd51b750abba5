// The client of the mobile-number flow: an OTP to a mobile number, its check to sign in or to make
// a shop, and the shop profile of a new account.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/auth/login_result.h"
#include "core/network/http_client.h"

namespace morvane {

class AccountReply;

struct ActivationResult : LoginResult {
    bool created = false;       // a new account was made
    bool needsProfile = false;  // the shop's name and business type are still to be given
};

struct ProfileResult {
    std::optional<nlohmann::ordered_json> shop;
    std::optional<nlohmann::ordered_json> businessProfile;
};

// Holds no state, and may be gone before its calls end (see AuthApi). Refusals are
// AuthApiException; transport failures and replies without a token or user reach the caller
// unchanged. A reply that is not a JSON object is a refusal whose error is the body's text.
class TrialApi final {
public:
    struct ActivateOptions {
        bool authOnly = false;  // checks the number during sign-up; wins over loginOnly
        QString businessType = QStringLiteral("general");
        bool loginOnly = false;   // signs in an existing account
        bool missedCall = false;  // the user confirmed by a missed call instead of typing the OTP
        QString shopName{};
    };

    explicit TrialApi(HttpClient http = HttpClient()) : m_http(std::move(http)) {}

    // The server's whole reply: "channel", "missed_call", "phone_masked" and, in debug builds
    // only, "debug_otp".
    QCoro::Task<nlohmann::ordered_json> startOtp(QString countryCode, QString mobile,
                                                 bool login = false) const;
    QCoro::Task<ActivationResult> activate(QString countryCode, QString mobile, QString otp,
                                           ActivateOptions options) const;
    // Needs the signed-in session; without it, "UNAUTHORIZED" and nothing is sent.
    QCoro::Task<ProfileResult> completeProfile(QString businessType, QString shopName) const;

private:
    QCoro::Task<AccountReply> call(HttpRequest request) const;

    HttpClient m_http;
};

}  // namespace morvane
