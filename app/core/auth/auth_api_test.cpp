/*
 * Runs the account client against a scripted local server and checks both directions: what a
 * request carries and what each reply turns into. A test scripts a reply with server.on, runs the
 * coroutine to its end, and then looks at the result or at the recorded request. finish gives a
 * call's result or lets its exception out, while refusalOf turns an AuthApiException into a text,
 * a code and a status that can be compared. Scripting the same method and path again replaces the
 * earlier reply, which the table-driven tests depend on.
 */
#include "core/auth/auth_api.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/auth/account_reply.h"
#include "core/auth/device_identity.h"
#include "core/auth/sign_in_device.h"
#include "core/network/http_transport_error.h"
#include "core/utils/app_version.h"
#include "tests/support/account_call_test.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::finish;
using test::Refusal;
using test::refusalOf;
using test::ScriptedReply;

// The status test expects exactly this text in two request headers, so changing it means changing
// those expectations too.
const QString kToken = QStringLiteral("tok-77");

// The smallest user the tests treat as readable and active. The id has to be a number: a user
// whose id is the text "12" cannot be read.
Json activeUser() {
    return {{"id", 12}, {"username", "9876543210"}, {"shop_name", "Chai Point"}, {"is_active", true}};
}

// Has just what a sign-in needs: the success flag, a token that is not empty and a readable user.
// Tests add to it or break one part.
Json loginReply() {
    return {{"ok", true}, {"token", "tok-new"}, {"user", activeUser()}};
}

// Takes the object by value, so the caller's copy stays as it was; the key is added, or replaced
// if it is there already.
Json with(Json json, const char* key, Json value) {
    json[key] = std::move(value);
    return json;
}

// A status and a body as the server wrote them.
struct Answer {
    // Shown by SCOPED_TRACE, so that a failure in a loop names its row.
    const char* name;
    ScriptedReply reply;
};

class AuthApiTest : public test::AccountCallTest {
protected:
    // Built from the fixture's client, which belongs to the base class and therefore exists before
    // this member is set up.
    AuthApi api{http};
};

TEST_F(AuthApiTest, LoginRefusalsAreJudgedInTheirOrder) {
    // Neighbouring rows differ in one detail to pin down a branch. A 429 shows the server's text
    // if there is one and a fixed text if not, while a 503 with MAINTENANCE ignores the "x" it
    // came with. The numeric code 7 arrives as the text "7". A page that is not JSON and a JSON
    // list both end as "Login failed" with their own status and no code.
    const struct {
        Answer answer;
        Refusal expected;
    } cases[] = {
        {{"429 without a body", ScriptedReply::text(429, "")},
         {"Too many attempts. Wait a moment and try again.", "RATE_LIMITED", 429}},
        {{"429 saying when to try again",
          ScriptedReply::json(429, {{"ok", false},
                                    {"code", "RATE_LIMITED"},
                                    {"error", "Too many wrong passwords. Try again in 15 minutes."}})},
         {"Too many wrong passwords. Try again in 15 minutes.", "RATE_LIMITED", 429}},
        // The rate-limit test comes before the success test.
        {{"ok with RATE_LIMITED", ScriptedReply::json(200, with(loginReply(), "code", "RATE_LIMITED"))},
         {"Too many attempts. Wait a moment and try again.", "RATE_LIMITED", 429}},
        {{"403 FORBIDDEN", ScriptedReply::json(403, {{"ok", false}, {"code", "FORBIDDEN"}})},
         {"Login failed", "FORBIDDEN", 403}},
        {{"403 FORBIDDEN with a text",
          ScriptedReply::json(403, {{"ok", false}, {"code", "FORBIDDEN"}, {"error", "Staff login is off"}})},
         {"Staff login is off", "FORBIDDEN", 403}},
        {{"403 INACTIVE", ScriptedReply::json(403, {{"ok", false}, {"code", "INACTIVE"}})},
         {"Account deactivated", "INACTIVE", 403}},
        {{"503 MAINTENANCE",
          ScriptedReply::json(503, {{"ok", false}, {"code", "MAINTENANCE"}, {"error", "x"}})},
         {"Shop is under maintenance. Try again later.", "MAINTENANCE", 503}},
        {{"503 without a code", ScriptedReply::json(503, {{"ok", false}})},
         {"Login failed", std::nullopt, 503}},
        {{"wrong password",
          ScriptedReply::json(200, {{"ok", false}, {"error", "Wrong password"}, {"code", 7}})},
         {"Wrong password", "7", 200}},
        {{"a page that is not JSON", ScriptedReply::text(502, "<html>Bad gateway</html>")},
         {"Login failed", std::nullopt, 502}},
        {{"a JSON list", ScriptedReply::json(200, Json::array({"ok", true}))},
         {"Login failed", std::nullopt, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.name);
        // Replaces the reply of the row before, so the order of the rows does not matter.
        server.on("POST", "/api/login", c.answer.reply);
        EXPECT_EQ(refusalOf(api.login(QStringLiteral("owner"), QStringLiteral("pw"))), c.expected);
    }
}

TEST_F(AuthApiTest, LoginSendsTheInstallAndReadsTheSession) {
    // The version is shared by the whole process, so it is cleared before being set here and again
    // at the end; otherwise it could carry over into other tests.
    AppVersion::resetForTesting();
    AppVersion::init([] { return PackageInfo{QStringLiteral("1.4.2"), QStringLiteral("37")}; });
    Json reply = loginReply();
    reply["shop"] = {{"name", "Chai Point"}};
    // A part of the wrong type must not spoil the sign-in: the profile is expected to be absent
    // while the rest is read.
    reply["business_profile"] = "not an object";
    // Here the language sits inside the user, while the status test puts it at the top level of
    // the reply.
    reply["user"]["app_language"] = "mr";
    server.on("POST", "/api/login", ScriptedReply::json(200, reply));

    // The quotation mark in the password shows that the body is escaped as JSON and comes back
    // whole when parsed.
    const LoginResult result = finish(api.login(QStringLiteral("owner"), QStringLiteral("pa\"ss")));

    // A second DeviceIdentity on the same settings must give the id that login sent, which shows
    // that the id is stored and not made anew for each use.
    const QString installId = DeviceIdentity(database.settings()).deviceId();
    const test::RecordedRequest sent = *server.lastRequestTo(QStringLiteral("/api/login"));
    // Json is ordered_json, whose objects compare pair by pair in their order, so the order of the
    // keys is part of what is expected here.
    EXPECT_EQ(sent.json(), (Json{{"username", "owner"},
                                 {"password", "pa\"ss"},
                                 {"device_id", installId.toStdString()},
                                 {"device_name", DeviceIdentity::deviceName().toStdString()},
                                 {"platform", DeviceIdentity::platform().toStdString()},
                                 {"app_version", "1.4.2+37"}}));
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    // Sign-in comes before any session, so no Authorization header may be sent.
    EXPECT_EQ(sent.header("Authorization"), std::nullopt);
    EXPECT_EQ(result.token, QStringLiteral("tok-new"));
    EXPECT_EQ(result.user, *AuthUser::fromJson(reply["user"]));
    EXPECT_EQ(result.shop, (Json{{"name", "Chai Point"}}));
    EXPECT_EQ(result.businessProfile, std::nullopt);
    EXPECT_EQ(result.appLanguage, QStringLiteral("mr"));
    AppVersion::resetForTesting();
}

// Needs no fixture, as versionText works on its argument alone. Version "1.4.2" with build "37"
// gives "1.4.2+37"; an empty build also drops the plus sign, while an empty version is shown as a
// dash.
TEST(SignInDeviceTest, VersionTextStandsInForWhatIsUnknown) {
    EXPECT_EQ(SignInDevice::versionText({QStringLiteral("1.4.2"), QStringLiteral("37")}),
              QStringLiteral("1.4.2+37"));
    EXPECT_EQ(SignInDevice::versionText({QStringLiteral("1.4.2"), {}}), QStringLiteral("1.4.2"));
    EXPECT_EQ(SignInDevice::versionText({{}, QStringLiteral("37")}), QStringLiteral("—+37"));
}

TEST_F(AuthApiTest, SuccessfulLoginWithoutTokenOrUserIsNoRefusalButAnUnreadableReply) {
    // In turn: no token, an empty token, a user that is a text, and a user whose id is a text.
    // Each reply says "ok", so none of them may appear as a refusal by the server.
    for (const Json& reply : {Json{{"ok", true}, {"user", activeUser()}},
                              Json{{"ok", true}, {"token", ""}, {"user", activeUser()}},
                              Json{{"ok", true}, {"token", "t"}, {"user", "12"}},
                              Json{{"ok", true}, {"token", "t"}, {"user", {{"id", "12"}}}}}) {
        SCOPED_TRACE(reply.dump());
        server.on("POST", "/api/login", ScriptedReply::json(200, reply));
        EXPECT_THROW(finish(api.login(QStringLiteral("owner"), QStringLiteral("pw"))), ReplyFormatError);
    }
}

TEST_F(AuthApiTest, StatusCheckRefusesOnlyWhatTheServerRefused) {
    // A user that can be read in full but is switched off, to tell the server's verdict from an
    // unreadable reply.
    Json inactive = activeUser();
    inactive["is_active"] = false;
    // The rows fall into two groups. Refusals are reported with 403 or 401, even when the reply
    // had another status: ACCOUNT_BLOCKED with 200 and INACTIVE with 409 both become INACTIVE with
    // 403. The rest, from a server error to an unreadable user, must not refuse, since that would
    // sign someone out over a fault of the server.
    const struct {
        Answer answer;
        std::optional<Refusal> expected;  // none: the check gives none or the user, without refusing
    } cases[] = {
        {{"403 without a code", ScriptedReply::json(403, {{"ok", false}})},
         Refusal{"Account deactivated", "INACTIVE", 403}},
        {{"ACCOUNT_BLOCKED with 200", ScriptedReply::json(200, {{"ok", true}, {"code", "ACCOUNT_BLOCKED"}})},
         Refusal{"Account deactivated", "INACTIVE", 403}},
        {{"INACTIVE with 409 and a text",
          ScriptedReply::json(409, {{"code", "INACTIVE"}, {"error", "Blocked by owner"}})},
         Refusal{"Blocked by owner", "INACTIVE", 403}},
        // The fixed text, whatever the reply says.
        {{"an inactive user",
          ScriptedReply::json(200, {{"ok", true}, {"error", "fine"}, {"user", inactive}})},
         Refusal{"Account deactivated", "INACTIVE", 403}},
        {{"401", ScriptedReply::text(401, "")}, Refusal{"Session expired", "UNAUTHORIZED", 401}},
        {{"500", ScriptedReply::json(500, {{"ok", false}, {"error", "db down"}})}, std::nullopt},
        {{"ok false", ScriptedReply::json(200, {{"ok", false}})}, std::nullopt},
        {{"a user that is no object", ScriptedReply::json(200, {{"ok", true}, {"user", "12"}})},
         std::nullopt},
        {{"not JSON", ScriptedReply::text(200, "ok")}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.name);
        server.on("GET", "/api/status", c.answer.reply);
        EXPECT_EQ(refusalOf(api.checkStatus(kToken)), c.expected);
    }
    // The request left by the last row; since the rows share one token, it can speak for them. The
    // token is expected in two headers, once with "Bearer " in front and once bare.
    const test::RecordedRequest sent = server.requests().back();
    EXPECT_EQ(sent.header("Authorization"), "Bearer tok-77");
    EXPECT_EQ(sent.header("X-Api-Token"), "tok-77");
}

TEST_F(AuthApiTest, StatusCheckGivesTheUserAndAppliesTheServersLanguage) {
    server.on("GET", "/api/status",
              ScriptedReply::json(200, {{"ok", true}, {"user", activeUser()}, {"app_language", "hi"}}));

    // The expected user comes from the same parser, so this checks that the reply's user is passed
    // on, not how its fields are read.
    EXPECT_EQ(finish(api.checkStatus(kToken)), AuthUser::fromJson(activeUser()));
    // The language is a side effect of the check and is not part of its result, so it has to be
    // read from the settings.
    EXPECT_EQ(AppLanguageSettings::current(), AppLang::hi);
}

TEST_F(AuthApiTest, StatusCheckThatCannotReachTheServerGivesNone) {
    // A held reply leaves the request without an answer, so only the client's time limit can end
    // it.
    server.on("GET", "/api/status", ScriptedReply{.held = true});
    EXPECT_EQ(finishAfterTimeOut(api.checkStatus(kToken)), std::nullopt);

    quint16 closedPort = 0;
    {
        // Lives just long enough to be given a port. Once the block ends nothing should be
        // listening there, so the next call meets a refused connection instead of a slow server.
        test::FakeBackOffice gone;
        closedPort = gone.port();
    }
    // The address changes after the client was built, so this step relies on the address being
    // looked up anew for a call.
    qputenv("MORVANE_SERVER_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(closedPort));
    EXPECT_EQ(finish(api.checkStatus(kToken)), std::nullopt);
}

TEST_F(AuthApiTest, SharedCheckRunsBeforeTheSuccessTest) {
    // The preview call stands in for the others that use requireSuccess. A 401 is an ended session
    // even with "ok" set; OWNER_ONLY and FORBIDDEN give "Not allowed" unless the server sent a
    // text. PLAN_EXPIRED is not known to the shared check, so it gets the text of this call but
    // keeps its code.
    const struct {
        Answer answer;
        Refusal expected;
    } cases[] = {
        {{"401 with ok", ScriptedReply::json(401, {{"ok", true}})}, {"Session expired", "UNAUTHORIZED", 401}},
        {{"403 OWNER_ONLY", ScriptedReply::json(403, {{"ok", false}, {"code", "OWNER_ONLY"}})},
         {"Not allowed", "OWNER_ONLY", 403}},
        {{"403 FORBIDDEN with a text",
          ScriptedReply::json(403, {{"code", "FORBIDDEN"}, {"error", "Owner only"}})},
         {"Owner only", "FORBIDDEN", 403}},
        {{"403 with another code", ScriptedReply::json(403, {{"code", "PLAN_EXPIRED"}})},
         {"Could not load account", "PLAN_EXPIRED", 403}},
        {{"500 plain text", ScriptedReply::text(500, "Internal error")},
         {"Could not load account", std::nullopt, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.name);
        server.on("GET", "/api/account_delete", c.answer.reply);
        EXPECT_EQ(refusalOf(api.accountDeletePreview(kToken)), c.expected);
    }
}

TEST_F(AuthApiTest, DeviceCallsKnowOnlyTheSessionHalfAndPassNoCode) {
    server.on("GET", "/api/devices", ScriptedReply::json(401, {{"ok", false}}));
    EXPECT_EQ(refusalOf(api.listDevices(kToken)), (Refusal{"Session expired", "UNAUTHORIZED", 401}));
    // The same 403 with FORBIDDEN would be "Not allowed" with its code in the calls that use the
    // full check. Here it takes the text of the call and loses the code.
    server.on("GET", "/api/devices", ScriptedReply::json(403, {{"ok", false}, {"code", "FORBIDDEN"}}));
    EXPECT_EQ(refusalOf(api.listDevices(kToken)), (Refusal{"Could not load devices", std::nullopt, 403}));
    // The server's text is kept while its code "X" is dropped.
    server.on("POST", "/api/device_revoke", ScriptedReply::json(500, {{"error", "gone"}, {"code", "X"}}));
    EXPECT_EQ(refusalOf(api.revokeDevice(5, kToken)), (Refusal{"gone", std::nullopt, 500}));
}

TEST_F(AuthApiTest, DeviceListSkipsRowsThatAreNoObjectsAndFillsDefaults) {
    // The first row leaves out most fields, the second entry is no object, and the third has a
    // fractional id, a flag that is a number and a key the client does not know.
    server.on(
        "GET", "/api/devices",
        ScriptedReply::json(
            200, {{"ok", true},
                  {"devices",
                   {{{"id", 3}, {"is_current", true}, {"last_seen_at", 1700000000}, {"app_version", 12}},
                    "junk",
                    {{"id", 4.0}, {"device_name", "Counter 2"}, {"is_current", 1}, {"sync_cursor", 9}}}}}));

    const QList<ActiveDevice> devices = finish(api.listDevices(kToken));

    ASSERT_EQ(devices.size(), 2);
    // The fields not named here must equal the struct's defaults, so a missing device_name has to
    // give "Device". The numeric time and version are expected as text.
    EXPECT_EQ(devices[0], (ActiveDevice{.id = 3,
                                        .lastSeenAt = QStringLiteral("1700000000"),
                                        .isCurrent = true,
                                        .appVersion = QStringLiteral("12")}));
    // An id of 4.0 is read as 4, an is_current of 1 does not count as true, and the unknown key is
    // ignored.
    EXPECT_EQ(devices[1], (ActiveDevice{.id = 4, .deviceName = QStringLiteral("Counter 2")}));

    // An id given as text is an error and not a row to skip, so the whole call fails.
    server.on("GET", "/api/devices", ScriptedReply::json(200, {{"ok", true}, {"devices", {{{"id", "3"}}}}}));
    EXPECT_THROW(finish(api.listDevices(kToken)), ReplyFormatError);
}

TEST_F(AuthApiTest, RevokeTellsWhetherThisDeviceWasRemoved) {
    server.on("POST", "/api/device_revoke", ScriptedReply::json(200, {{"ok", true}, {"revoked_self", true}}));
    EXPECT_TRUE(finish(api.revokeDevice(5, kToken)));
    EXPECT_EQ(server.requests().back().json(), (Json{{"id", 5}}));
    // The number 1 is not a JSON true, so the app must not take it as a sign that its own device
    // was removed.
    server.on("POST", "/api/device_revoke", ScriptedReply::json(200, {{"ok", true}, {"revoked_self", 1}}));
    EXPECT_FALSE(finish(api.revokeDevice(5, kToken)));
}

TEST_F(AuthApiTest, PushTokenAndSignOutNeverFail) {
    server.on("POST", "/api/fcm_register", ScriptedReply::json(200, {{"ok", true}}));
    EXPECT_TRUE(finish(api.registerFcmToken(QStringLiteral("push-1"), kToken)));
    EXPECT_EQ(server.requests().back().json(), (Json{{"fcm_token", "push-1"}}));
    // The other calls report a 401 as an ended session; this one only says that the registration
    // failed.
    server.on("POST", "/api/fcm_register", ScriptedReply::json(401, {{"ok", false}}));
    EXPECT_FALSE(finish(api.registerFcmToken(QStringLiteral("push-1"), kToken)));
    server.on("POST", "/api/fcm_register", ScriptedReply{.held = true});
    EXPECT_FALSE(finishAfterTimeOut(api.registerFcmToken(QStringLiteral("push-1"), kToken)));

    server.on("POST", "/api/logout", ScriptedReply::json(500, {{"ok", false}}));
    EXPECT_NO_THROW(finish(api.logoutCurrentDevice(kToken)));
    // Sign-out is a POST without a body; the token in the headers is all that tells the server
    // which session to end.
    EXPECT_EQ(server.requests().back().body, "");
    qputenv("MORVANE_SERVER_URL", "http://shop.example");  // an address that cannot be used
    EXPECT_NO_THROW(finish(api.logoutCurrentDevice(kToken)));
}

// The counterpart of the status check: the same held reply that gives none there must come out of
// an ordinary call as HttpTransportError.
TEST_F(AuthApiTest, OtherCallsLetTimeOutsThrough) {
    server.on("GET", "/api/staff", ScriptedReply{.held = true});
    EXPECT_THROW(finishAfterTimeOut(api.listStaff(kToken)), HttpTransportError);
}

TEST_F(AuthApiTest, AccountDeletionSendsWhatWasGivenAndReadsItsReplies) {
    server.on("POST", "/api/account_delete",
              ScriptedReply::json(
                  200, {{"ok", true}, {"deletion", {{"status", "queued"}, {"last_error", nullptr}}}}));

    // An empty OTP must leave its key out of the body, and the null last_error of the reply must
    // be read as an empty text.
    EXPECT_EQ(finish(api.confirmAccountDelete({}, QStringLiteral("pw"), kToken)),
              (AccountDeletionStatus{QStringLiteral("queued"), {}}));
    EXPECT_EQ(
        server.requests().back().json(),
        (Json{{"action", "confirm"}, {"confirm", "DELETE"}, {"acknowledged", true}, {"password", "pw"}}));
    // The other way round: with an empty password there must be an "otp" key and no "password"
    // key.
    finish(api.confirmAccountDelete(QStringLiteral("123456"), {}, kToken));
    EXPECT_EQ(
        server.requests().back().json(),
        (Json{{"action", "confirm"}, {"confirm", "DELETE"}, {"acknowledged", true}, {"otp", "123456"}}));
    finish(api.retryAccountDelete(kToken));
    EXPECT_EQ(server.requests().back().json(), (Json{{"action", "retry"}}));

    // Replies are scripted by method as well as path, so this one answers the preview and leaves
    // the POST reply above in place.
    server.on(
        "GET", "/api/account_delete",
        ScriptedReply::json(200, {{"ok", true},
                                  {"shop_name", "Chai Point"},
                                  {"otp_available", 1},
                                  {"counts", {{"products", "41"}, {"bills", 1200.0}, {"staff", "many"}}},
                                  {"deletion", "none"}}));
    // Counts may come as a number or as text: "41" gives 41 and 1200.0 gives 1200. The staff count
    // "many", the otp_available of 1 and the deletion that is no object must leave nothing but
    // defaults behind.
    EXPECT_EQ(
        finish(api.accountDeletePreview(kToken)),
        (AccountDeletePreview{.shopName = QStringLiteral("Chai Point"), .products = 41, .bills = 1200}));
}

TEST_F(AuthApiTest, DeletionOtpCarriesTheFingerprintAndKeepsTheTestCodeOnlyInDebugBuilds) {
    // Leaves out the expiry on purpose and gives the test code as a number, to check the default
    // and the conversion to text below.
    server.on(
        "POST", "/api/account_delete",
        ScriptedReply::json(
            200, {{"ok", true}, {"sent", true}, {"phone_masked", "98xxxxxx10"}, {"debug_otp", 123456}}));

    const DeleteOtpResult result = finish(api.requestAccountDeleteOtp(kToken));

    // The fingerprint is worked out again from the same settings, so it has to be stable between
    // two uses. The version is written as a plain 2, so raising the constant makes this test fail
    // until it is changed here as well.
    EXPECT_EQ(
        server.requests().back().json(),
        (Json{{"action", "request_otp"},
              {"install_fingerprint", DeviceIdentity(database.settings()).installFingerprint().toStdString()},
              {"fp_version", 2}}));
    EXPECT_TRUE(result.sent);
    // The reply named no expiry, so this is the default of 300 seconds.
    EXPECT_EQ(result.expiresInSec, 300);
#ifndef NDEBUG
    // NDEBUG decides which expectation is compiled, so one build checks only its own half; running
    // both kinds of build covers the two.
    EXPECT_EQ(result.debugOtp, QStringLiteral("123456"));
#else
    EXPECT_EQ(result.debugOtp, std::nullopt);
#endif
    // Read directly, without a request: an expiry in the reply takes the place of the default.
    const Json reply{{"debug_otp", "654321"}, {"expires_in_sec", 120}};
    EXPECT_EQ(DeleteOtpResult::fromReply(reply).expiresInSec, 120);
}

TEST_F(AuthApiTest, StaffListFallsBackForMissingNamesAndKeepsTheRolesInOrder) {
    // The roles are a JSON object whose order matters to the screen, and the label 7 is a number.
    // The staff rows are one nearly full, one with nothing but an id and one that is no object.
    server.on(
        "GET", "/api/staff",
        ScriptedReply::json(
            200,
            {{"ok", true},
             {"roles", {{"manager", "Manager"}, {"cashier", "Cashier"}, {"7", 7}}},
             {"staff",
              {{{"id", 1}, {"username", "asha"}, {"role", "cashier"}, {"is_active", 1}, {"has_pin", true}},
               {{"id", 2}},
               42}}}));

    const StaffList list = finish(api.listStaff(kToken));

    ASSERT_EQ(list.staff.size(), 2);
    // Without a display name the username stands in, and without a label the role's key does:
    // "cashier", not the "Cashier" from the list of roles. An is_active of 1 gives true here,
    // unlike is_current in the device list.
    EXPECT_EQ(list.staff[0], (ShopStaffUser{.id = 1,
                                            .displayName = QStringLiteral("asha"),
                                            .role = QStringLiteral("cashier"),
                                            .roleLabel = QStringLiteral("cashier"),
                                            .isActive = true,
                                            .hasPin = true}));
    // An id alone makes a valid row; the other fields keep their defaults.
    EXPECT_EQ(list.staff[1], (ShopStaffUser{.id = 2}));
    // A list of pairs can show the order, which is the one in the reply, and the numeric label has
    // become the text "7".
    EXPECT_EQ(list.roles,
              (QList<std::pair<QString, QString>>{{QStringLiteral("manager"), QStringLiteral("Manager")},
                                                  {QStringLiteral("cashier"), QStringLiteral("Cashier")},
                                                  {QStringLiteral("7"), QStringLiteral("7")}}));
}

TEST_F(AuthApiTest, StaffActionsSendTheirBodiesAndShareTheCheck) {
    // One reply serves the whole loop, since the staff changes share a path and differ only in
    // their bodies.
    server.on("POST", "/api/staff", ScriptedReply::json(200, {{"ok", true}}));
    const QString name = QStringLiteral("Asha"), mobile = QStringLiteral("9876543210");
    const struct {
        const char* name;
        // Held as a function so that the request is sent inside the loop, one row at a time, and
        // not while the table is being built; otherwise the last recorded request would not belong
        // to the row being checked.
        std::function<QCoro::Task<void>()> call;
        Json body;
    } cases[] = {
        {"create",
         [&] { return api.createStaff(name, mobile, QStringLiteral("cashier"), kToken); },
         {{"action", "create"},
          {"mobile", "9876543210"},
          {"country_code", "91"},
          {"display_name", "Asha"},
          {"role", "cashier"}}},
        {"update",
         [&] { return api.updateStaff(name, 7, mobile, QStringLiteral("manager"), kToken); },
         {{"action", "update"},
          {"id", 7},
          {"display_name", "Asha"},
          {"role", "manager"},
          {"mobile", "9876543210"},
          {"country_code", "91"}}},
        {"delete", [&] { return api.deleteStaff(7, kToken); }, {{"action", "delete"}, {"id", 7}}},
        {"revoke", [&] { return api.revokeStaff(7, kToken); }, {{"action", "revoke"}, {"id", 7}}},
        {"set active",
         [&] { return api.setStaffActive(7, false, kToken); },
         {{"action", "set_active"}, {"id", 7}, {"is_active", false}}},
        {"set pin",
         [&] { return api.setStaffPin(7, QStringLiteral("0042"), kToken); },
         {{"action", "set_pin"}, {"id", 7}, {"pin", "0042"}}},
        {"owner pin",
         [&] { return api.setOwnerPin(QStringLiteral("1234"), kToken); },
         {{"action", "set_owner_pin"}, {"pin", "1234"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        finish(c.call());
        // Besides the keys this checks the types: the id is a number, is_active a boolean, and the
        // PIN "0042" a text that keeps its zeros.
        EXPECT_EQ(server.requests().back().json(), c.body);
    }

    server.on("POST", "/api/staff", ScriptedReply::json(403, {{"ok", false}, {"code", "OWNER_ONLY"}}));
    // Deleting stands in for the other changes, which go through staffPost as well and so share
    // its check and its fallback text.
    EXPECT_EQ(refusalOf(api.deleteStaff(7, kToken)), (Refusal{"Not allowed", "OWNER_ONLY", 403}));
    server.on("POST", "/api/staff", ScriptedReply::json(422, {{"ok", false}}));
    // A 422 without code or text shows the fallback common to these calls, "Request failed".
    EXPECT_EQ(refusalOf(api.deleteStaff(7, kToken)), (Refusal{"Request failed", std::nullopt, 422}));
}

}  // namespace
}  // namespace morvane
