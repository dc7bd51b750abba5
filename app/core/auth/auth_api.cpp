// Account calls: each request, and the order in which its reply is judged.
#include "core/auth/auth_api.h"

#include <nlohmann/json.hpp>

#include "core/auth/account_reply.h"
#include "core/auth/device_identity.h"
#include "core/auth/reply_fields.h"
#include "core/auth/sign_in_device.h"
#include "core/data/stowbox_database.h"
#include "core/i18n/app_language_settings.h"
#include "core/network/http_response.h"

namespace morvane {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

// nlohmann::json expects its strings in UTF-8, which is what toStdString gives, so names in any
// script pass through unchanged.
std::string utf8(const QString& text) {
    return text.toStdString();
}

// Callers store the result in a named local before handing it to call(), for the reason given
// there.
HttpRequest getRequest(const char* path, std::chrono::milliseconds timeout, const QString& token) {
    return {.path = QString::fromLatin1(path), .timeout = timeout, .token = token};
}

// Success, or the usual failure after the shared check.
void requireSuccess(const AccountReply& reply, const char* fallback) {
    // Must come before the success test: a 401 whose body says "ok" still has to end as "Session
    // expired". Codes the shared check does not know fall through to the next line, so a 403 with
    // PLAN_EXPIRED gets the fallback text but keeps its code.
    reply.throwIfAuthFailed();
    if (!reply.succeeded()) throw reply.failure(QString::fromLatin1(fallback));
}

// The device calls know only the 401 half of the shared check and never pass a code on.
void requireDeviceSuccess(const AccountReply& reply, const char* fallback) {
    // A 403 is not special here: with the code FORBIDDEN and no error text it ends as the
    // fallback, no code and status 403.
    reply.throwIfSessionExpired();
    if (!reply.succeeded())
        throw AuthApiException(reply.errorOr(QString::fromLatin1(fallback)), std::nullopt, reply.status());
}

}  // namespace

// Every request is a named local moved in here: GCC 12 destroys a temporary argument of a
// coroutine twice when the call sits inside a co_await.
QCoro::Task<AccountReply> AuthApi::call(HttpRequest request) const {
    // A transport failure leaves through this co_await before there is a reply to judge. An HTTP
    // error status does not throw here; it comes back as an AccountReply, and each caller decides
    // what it means.
    const HttpResponse response = co_await m_http.send(std::move(request));
    co_return AccountReply::ofAccountCall(response);
}

// Judges the reply by itself instead of using requireSuccess, whose 401 text "Session expired"
// makes no sense before there is a session. The specific refusals come first and the general
// failure last; a reply with status 200 and the code RATE_LIMITED is therefore reported as 429 and
// never read as a session.
QCoro::Task<LoginResult> AuthApi::login(QString username, QString password) const {
    const SignInDevice device = SignInDevice::current();
    // No token is passed, as there is none before sign-in, so the request goes out without an
    // Authorization header.
    HttpRequest request = HttpRequest::postJson("/api/login",
                                      {{"username", utf8(username)},
                                       {"password", utf8(password)},
                                       {"device_id", utf8(device.deviceId)},
                                       {"device_name", utf8(device.deviceName)},
                                       {"platform", utf8(device.platform)},
                                       {"app_version", utf8(device.appVersion)}},
                                      15s, std::nullopt);
    const AccountReply reply = co_await call(std::move(request));

    // Status and code must both match. A 403 with FORBIDDEN goes on to the general failure, which
    // keeps that code and shows the server's text or "Login failed".
    if (reply.status() == 403 && reply.hasCode("INACTIVE"))
        throw AuthApiException(reply.errorOr(QStringLiteral("Account deactivated")),
                               QStringLiteral("INACTIVE"), 403);
    // The text is fixed here, so an error text in the reply is dropped. A 503 without this code is
    // an ordinary "Login failed".
    if (reply.status() == 503 && reply.hasCode("MAINTENANCE"))
        throw AuthApiException(QStringLiteral("Shop is under maintenance. Try again later."),
                               QStringLiteral("MAINTENANCE"), 503);
    // Before the success test: a server that limits sign-ins may still say "ok". The server's own
    // text says when the user may try again, so it is shown where there is one.
    if (reply.status() == 429 || reply.hasCode("RATE_LIMITED"))
        throw AuthApiException(reply.errorOr(QStringLiteral("Too many attempts. Wait a moment and try again.")),
                               QStringLiteral("RATE_LIMITED"), 429);
    if (!reply.succeeded()) throw reply.failure(QStringLiteral("Login failed"));
    // Throws ReplyFormatError when a successful reply has no token, an empty one or no readable
    // user; callers can tell that apart from a refusal, which is an AuthApiException.
    co_return LoginResult::fromReply(reply.body());
}

QCoro::Task<std::optional<AuthUser>> AuthApi::checkStatus(QString token) const {
    // Declared outside the try block so that the handler can empty it and the single co_return
    // below serves both ways out.
    std::optional<AuthUser> user;
    try {
        HttpRequest request = getRequest("/api/status", 10s, token);
        const AccountReply reply = co_await call(std::move(request));
        // Broader than the test in login: a 403 needs no code, and either code counts with any
        // status. All of them are reported as INACTIVE with 403, so a 409 carrying INACTIVE
        // reaches the caller as 403.
        if (reply.status() == 403 || reply.hasCode("INACTIVE") || reply.hasCode("ACCOUNT_BLOCKED"))
            throw AuthApiException(reply.errorOr(QStringLiteral("Account deactivated")),
                                   QStringLiteral("INACTIVE"), 403);
        // Comes after the deactivation test, so a 401 that carries INACTIVE counts as a
        // deactivated account, not as an ended session.
        if (reply.status() == 401)
            throw AuthApiException(reply.errorOr(QStringLiteral("Session expired")),
                                   QStringLiteral("UNAUTHORIZED"), 401);
        // There is no else: a 500 or an "ok" of false leaves the user empty, which tells the
        // caller that the check could not decide.
        if (reply.succeeded()) {
            const std::optional<Json> userJson = replyObject(reply.body(), "user");
            user = userJson ? AuthUser::fromJson(*userJson) : std::nullopt;
            // This does not reach the caller. The handler for std::exception below catches it, and
            // the result is none, as for a server that cannot be reached.
            if (!user) throw ReplyFormatError("the status reply has no readable user");
            // The fixed text: an inactive user is the server's verdict, whatever else it wrote.
            if (!user->isActive)
                throw AuthApiException(QStringLiteral("Account deactivated"), QStringLiteral("INACTIVE"),
                                       403);
            // Runs only once the user is known to be readable and active, so a refused account
            // does not change the app's language. A reply without a language leaves the current
            // one in place.
            if (const std::optional<QString> language = replyLanguage(reply.body()))
                AppLanguageSettings::applyFromServer(Json(utf8(*language)));
        }
    } catch (const AuthApiException&) {
        // AuthApiException is itself a std::exception, so this handler has to stand before the
        // general one; in the other order a refusal would turn into "could not tell" and a
        // deactivated user would stay signed in.
        throw;
    } catch (const std::exception&) {
        // Unreachable, too slow or unreadable: the check could not tell, which signs nobody out.
        user.reset();
    }
    co_return user;
}

QCoro::Task<void> AuthApi::logoutCurrentDevice(QString token) const {
    try {
        HttpRequest request{
            .method = "POST", .path = QStringLiteral("/api/logout"), .timeout = 8s, .token = token};
        // The reply is dropped without being judged, so a 401 or 500 ends like a success. The
        // co_await has to stay inside the try block, since that is where a transport failure is
        // thrown.
        co_await call(std::move(request));
    } catch (const std::exception&) {
        // The device signs out whatever the server says; its session ends there on its own.
    }
}

QCoro::Task<bool> AuthApi::registerFcmToken(QString pushToken, QString token) const {
    bool registered = false;
    try {
        HttpRequest request = HttpRequest::postJson("/api/fcm_register", {{"fcm_token", utf8(pushToken)}}, 12s, token);
        const AccountReply reply = co_await call(std::move(request));
        // No shared check here: a 401 gives false like other failures, and it is left to other
        // calls to notice that the session has ended.
        registered = reply.succeeded();
    } catch (const std::exception&) {
        registered = false;
    }
    co_return registered;
}

QCoro::Task<QList<ActiveDevice>> AuthApi::listDevices(QString token) const {
    HttpRequest request = getRequest("/api/devices", 15s, token);
    const AccountReply reply = co_await call(std::move(request));
    requireDeviceSuccess(reply, "Could not load devices");
    QList<ActiveDevice> devices;
    // A successful reply without a "devices" array gives an empty list, not an error. Rows that
    // are not objects are skipped, but an object with an unusable field, such as an id of "3",
    // makes fromJson throw, and then the whole list is lost.
    if (const auto rows = reply.body().find("devices"); rows != reply.body().end() && rows->is_array())
        for (const Json& row : *rows)
            if (row.is_object()) devices.append(ActiveDevice::fromJson(row));
    co_return devices;
}

// Takes ActiveDevice::id, the server's row id, not the deviceId text that login sends.
QCoro::Task<bool> AuthApi::revokeDevice(std::int64_t deviceRowId, QString token) const {
    HttpRequest request = HttpRequest::postJson("/api/device_revoke", {{"id", deviceRowId}}, 15s, token);
    const AccountReply reply = co_await call(std::move(request));
    requireDeviceSuccess(reply, "Could not remove device");
    // Takes a JSON true and nothing else: a "revoked_self" of 1 gives false.
    co_return replyTrue(reply.body(), "revoked_self");
}

// Reads with GET from the path that the OTP request, the confirmation and the retry use with POST;
// those three are told apart by "action".
QCoro::Task<AccountDeletePreview> AuthApi::accountDeletePreview(QString token) const {
    HttpRequest request = getRequest("/api/account_delete", 15s, token);
    const AccountReply reply = co_await call(std::move(request));
    requireSuccess(reply, "Could not load account");
    co_return AccountDeletePreview::fromReply(reply.body());
}

QCoro::Task<DeleteOtpResult> AuthApi::requestAccountDeleteOtp(QString token) const {
    // Read before the first co_await, while the settings box is at hand; the body then carries its
    // own copy of the text.
    const QString fingerprint = DeviceIdentity(StowboxDatabase::settingsBox()).installFingerprint();
    HttpRequest request = HttpRequest::postJson("/api/account_delete",
                                      {{"action", "request_otp"},
                                       {"install_fingerprint", utf8(fingerprint)},
                                       {"fp_version", DeviceIdentity::kFingerprintVersion}},
                                      20s, token);
    const AccountReply reply = co_await call(std::move(request));
    requireSuccess(reply, "Could not send OTP");
    co_return DeleteOtpResult::fromReply(reply.body());
}

QCoro::Task<AccountDeletionStatus> AuthApi::confirmAccountDelete(QString otp, QString password,
                                                                 QString token) const {
    // "confirm" and "acknowledged" are constants, so this method asks the user nothing: whoever
    // calls it must have the user's consent already.
    Json body{{"action", "confirm"}, {"confirm", "DELETE"}, {"acknowledged", true}};
    // An empty OTP or password is left out altogether, not sent as "". With only the password
    // given, the body has "password" and no "otp" key; with neither given, the request still goes
    // out and the server decides.
    if (!otp.isEmpty()) body["otp"] = utf8(otp);
    if (!password.isEmpty()) body["password"] = utf8(password);
    HttpRequest request = HttpRequest::postJson("/api/account_delete", std::move(body), 30s, token);
    const AccountReply reply = co_await call(std::move(request));
    requireSuccess(reply, "Could not delete account");
    co_return AccountDeletionStatus::fromReply(reply.body());
}

QCoro::Task<AccountDeletionStatus> AuthApi::retryAccountDelete(QString token) const {
    // The doubled braces matter: nlohmann::json reads a list of pairs as an object, here
    // {"action": "retry"}, while one bare pair of texts would become a list of two texts.
    HttpRequest request = HttpRequest::postJson("/api/account_delete", {{"action", "retry"}}, 30s, token);
    const AccountReply reply = co_await call(std::move(request));
    requireSuccess(reply, "Could not retry deletion");
    co_return AccountDeletionStatus::fromReply(reply.body());
}

QCoro::Task<StaffList> AuthApi::listStaff(QString token) const {
    HttpRequest request = getRequest("/api/staff", 15s, token);
    const AccountReply reply = co_await call(std::move(request));
    requireSuccess(reply, "Could not load staff");
    co_return StaffList::fromReply(reply.body());
}

// The common path of the staff changes below, which differ only in their bodies. Body and token
// are taken by value so that the coroutine owns them while it waits. Nothing is read from a
// successful reply.
QCoro::Task<void> AuthApi::staffPost(Json body, QString token) const {
    HttpRequest request = HttpRequest::postJson("/api/staff", std::move(body), 15s, token);
    const AccountReply reply = co_await call(std::move(request));
    requireSuccess(reply, "Request failed");
}

// Not a coroutine itself: it builds the body and returns staffPost's task. Because the call stands
// in a return and not in a co_await, the body can be written straight into it without a named
// local. The country code is fixed, so the mobile number is passed without one.
QCoro::Task<void> AuthApi::createStaff(QString displayName, QString mobile, QString role,
                                       QString token) const {
    return staffPost({{"action", "create"},
                      {"mobile", utf8(mobile)},
                      {"country_code", "91"},
                      {"display_name", utf8(displayName)},
                      {"role", utf8(role)}},
                     std::move(token));
}

// The id sits between the name and the mobile number, unlike the order in createStaff, and the
// texts share one type, so the compiler will not notice two of them swapped. The body carries
// every field, and an empty one is sent as "", so pass the present value of whatever should stay
// the same.
QCoro::Task<void> AuthApi::updateStaff(QString displayName, std::int64_t staffId, QString mobile,
                                       QString role, QString token) const {
    return staffPost({{"action", "update"},
                      {"id", staffId},
                      {"display_name", utf8(displayName)},
                      {"role", utf8(role)},
                      {"mobile", utf8(mobile)},
                      {"country_code", "91"}},
                     std::move(token));
}

QCoro::Task<void> AuthApi::deleteStaff(std::int64_t staffId, QString token) const {
    return staffPost({{"action", "delete"}, {"id", staffId}}, std::move(token));
}

// Differs from deleteStaff in the action alone; what either does to the account is up to the
// server.
QCoro::Task<void> AuthApi::revokeStaff(std::int64_t staffId, QString token) const {
    return staffPost({{"action", "revoke"}, {"id", staffId}}, std::move(token));
}

QCoro::Task<void> AuthApi::setStaffActive(std::int64_t staffId, bool active, QString token) const {
    return staffPost({{"action", "set_active"}, {"id", staffId}, {"is_active", active}}, std::move(token));
}

// The PIN travels as text because a number would lose leading zeros: "0042" would arrive as 42.
QCoro::Task<void> AuthApi::setStaffPin(std::int64_t staffId, QString pin, QString token) const {
    return staffPost({{"action", "set_pin"}, {"id", staffId}, {"pin", utf8(pin)}}, std::move(token));
}

// Has no id in its body, unlike setStaffPin; the action itself says whose PIN is meant.
QCoro::Task<void> AuthApi::setOwnerPin(QString pin, QString token) const {
    return staffPost({{"action", "set_owner_pin"}, {"pin", utf8(pin)}}, std::move(token));
}

QCoro::Task<AuthUser> AuthApi::switchCounterPin(QString pin, QString token) const {
    HttpRequest request = HttpRequest::postJson(
        "/api/staff", {{"action", "switch_pin"}, {"pin", utf8(pin)}}, 15s, token);
    const AccountReply reply = co_await call(std::move(request));
    // The server's own words win here even for a 401, which requireSuccess would turn into the
    // failure of an ended session.
    if (!reply.succeeded()) throw reply.failure(QStringLiteral("Could not switch"));
    const std::optional<Json> userJson = replyObject(reply.body(), "user");
    // A success without a user object counts as a refused switch, with no code and the status 200.
    // A user object that is there but cannot be read is a ReplyFormatError instead.
    if (!userJson) throw AuthApiException(QStringLiteral("Could not switch"), std::nullopt, 200);
    std::optional<AuthUser> user = AuthUser::fromJson(*userJson);
    if (!user) throw ReplyFormatError("the PIN switch reply has no readable user");
    // The move takes the user out of the optional, which is why that local is not const.
    co_return std::move(*user);
}

QCoro::Task<QList<MenuScanItem>> AuthApi::scanMenuCard(QString appLanguage, QString businessType,
                                                       QByteArray photo, QString fileName,
                                                       QString instructions, QString token) const {
    MultipartBody form{.texts = {{QStringLiteral("action"), QStringLiteral("scan")},
                                 {QStringLiteral("business_type"), businessType},
                                 {QStringLiteral("app_language"), appLanguage}},
                       .files = {}};
    // Instructions made up of spaces count as none, and the field is then left out; otherwise they
    // go out trimmed.
    if (const QString trimmed = instructions.trimmed(); !trimmed.isEmpty())
        form.texts.append({QStringLiteral("instructions"), trimmed});
    // The photo is moved, not copied, so it must not be used after this line. It is sent under a
    // general binary type, as no image type is worked out here.
    form.files.append({QStringLiteral("image"), fileName, "application/octet-stream", std::move(photo)});
    HttpRequest request{.method = "POST",
                        .path = QStringLiteral("/api/menu_scan"),
                        .timeout = 240s,
                        .token = token,
                        .body = std::move(form)};
    const AccountReply reply = co_await call(std::move(request));
    requireSuccess(reply, "Could not read the photo");
    // The list can be shorter than what the server sent, or empty, because items without a name or
    // a price above 0 are left out.
    co_return menuScanItems(reply.body());
}

}  // namespace morvane
