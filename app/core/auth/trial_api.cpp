// The mobile-number calls and the order in which their replies are judged.
#include "core/auth/trial_api.h"

#include <nlohmann/json.hpp>

#include "core/auth/account_reply.h"
#include "core/auth/auth_session.h"
#include "core/auth/debug_otp.h"
#include "core/auth/device_identity.h"
#include "core/auth/reply_fields.h"
#include "core/auth/sign_in_device.h"
#include "core/network/http_response.h"

namespace morvane {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

// Requests come in as moved locals, never temporaries: see AuthApi::call.
QCoro::Task<AccountReply> TrialApi::call(HttpRequest request) const {
    const HttpResponse response = co_await m_http.send(std::move(request));
    co_return AccountReply::ofOtpCall(response);
}

// The texts are taken by value because the coroutine may be suspended in co_await after the
// caller's own strings are gone.
QCoro::Task<Json> TrialApi::startOtp(QString countryCode, QString mobile, bool login) const {
    const SignInDevice device = SignInDevice::current();
    Json body{{"country_code", utf8(countryCode)},
              {"mobile", utf8(mobile)},
              {"install_fingerprint", utf8(device.installFingerprint)},
              {"fp_version", DeviceIdentity::kFingerprintVersion}};
    // The key is left out altogether when this is not a login.
    if (login) body["purpose"] = "login";
    HttpRequest request = HttpRequest::postJson("/api/trial_otp_start", std::move(body), 20s);
    const AccountReply reply = co_await call(std::move(request));

    // Judged before the general failure, so that a 429 status and a RATE_LIMITED code both reach
    // the caller as the same exception: code RATE_LIMITED with status 429, whichever of the two
    // the reply carried.
    if (reply.status() == 429 || reply.hasCode("RATE_LIMITED"))
        throw AuthApiException(reply.errorOr(QStringLiteral("Too many OTP requests. Try later.")),
                               QStringLiteral("RATE_LIMITED"), 429);
    if (!reply.succeeded()) throw reply.failure(QStringLiteral("Could not send OTP"));
    // The body passes through this filter before any caller sees it, so callers must not count on
    // finding a debug OTP in it.
    co_return withoutDebugOtpUnlessDebug(reply.body());
}

QCoro::Task<ActivationResult> TrialApi::activate(QString countryCode, QString mobile, QString otp,
                                                 ActivateOptions options) const {
    const SignInDevice device = SignInDevice::current();
    Json body{{"country_code", utf8(countryCode)}, {"mobile", utf8(mobile)}, {"otp", utf8(otp)}};
    // Like "mode" below, sent only when it applies; the shop name and business type are sent even
    // when empty.
    if (options.missedCall) body["missed_call"] = true;
    body["shop_name"] = utf8(options.shopName);
    body["business_type"] = utf8(options.businessType);
    // authOnly wins when both options are set. With neither, no "mode" is sent.
    if (options.authOnly)
        body["mode"] = "auth";
    else if (options.loginOnly)
        body["mode"] = "login";
    body["install_fingerprint"] = utf8(device.installFingerprint);
    body["fp_version"] = DeviceIdentity::kFingerprintVersion;
    body["device_id"] = utf8(device.deviceId);
    body["device_name"] = utf8(device.deviceName);
    body["platform"] = utf8(device.platform);
    body["app_version"] = utf8(device.appVersion);
    HttpRequest request = HttpRequest::postJson("/api/trial_activate", std::move(body), 25s);
    const AccountReply reply = co_await call(std::move(request));

    if (!reply.succeeded()) throw reply.failure(QStringLiteral("Could not verify the OTP"));
    // fromReply fills the result first and the lines below then set single fields, so the language
    // it may have found is overwritten, with none if the reply itself has no "app_language".
    ActivationResult result{LoginResult::fromReply(reply.body())};
    // Unlike the password sign-in, only the reply's own language counts here.
    result.appLanguage = replyValueText(reply.body(), "app_language");
    // Both flags count only as the boolean true; a 1 here reads as false, unlike the flags of a
    // staff row.
    result.created = replyTrue(reply.body(), "created");
    result.needsProfile = replyTrue(reply.body(), "needs_profile");
    co_return result;
}

QCoro::Task<ProfileResult> TrialApi::completeProfile(QString businessType, QString shopName) const {
    const std::optional<QString> token = AuthSession::instance().token();
    // Checked before anything is sent, as this call needs a signed-in session. The exception
    // carries no status because there was no reply, and its UNAUTHORIZED code is one that
    // signOutReason takes as an ended session.
    if (!token || token->isEmpty())
        throw AuthApiException(QStringLiteral("Sign in again to finish shop setup"),
                               QStringLiteral("UNAUTHORIZED"), std::nullopt);
    HttpRequest request =
        HttpRequest::postJson("/api/trial_profile",
                    {{"shop_name", utf8(shopName)}, {"business_type", utf8(businessType)}}, 25s, token);
    const AccountReply reply = co_await call(std::move(request));

    if (!reply.succeeded()) throw reply.failure(QStringLiteral("Could not save your shop"));
    // Either part is none when the reply lacks it or it is no object; that does not make the saved
    // profile a failure.
    co_return ProfileResult{replyObject(reply.body(), "shop"), replyObject(reply.body(), "business_profile")};
}

}  // namespace morvane
