/*
 * Runs the OTP, activation and profile calls against a scripted server and compares what was sent
 * with what came back. A test sets the reply for a path, runs one call to its end through finish
 * or refusalOf, then looks at the result and the last recorded request. refusalOf gives the text,
 * code and status of a refusal; finish gives the result or lets another exception through. Bodies
 * are compared as ordered JSON, so the order of the keys counts as well as their values. The
 * session belongs to the whole process, so the test that signs in also clears it.
 */
#include "core/auth/trial_api.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/auth/account_reply.h"
#include "core/auth/auth_session.h"
#include "core/auth/debug_otp.h"
#include "core/auth/device_identity.h"
#include "tests/support/account_call_test.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::finish;
using test::Refusal;
using test::refusalOf;
using test::ScriptedReply;

// Gives the tests one number and one OTP, so that the expected bodies can be written out as
// literals: 91, 9876543210 and 4821.
class TrialApiTest : public test::AccountCallTest {
protected:
    QCoro::Task<Json> startOtp(bool login = false) {
        return api.startOtp(QStringLiteral("91"), QStringLiteral("9876543210"), login);
    }
    QCoro::Task<ActivationResult> activate(TrialApi::ActivateOptions options) {
        return api.activate(QStringLiteral("91"), QStringLiteral("9876543210"), QStringLiteral("4821"),
                            std::move(options));
    }

    // Made from the base class's client, which is constructed before this member.
    TrialApi api{http};
};

// A row pairs a reply with the text, code and status it must become. The server's own text wins
// where there is one; otherwise the code or the call supplies it. A rate limit reads the same from
// either side: a 200 with RATE_LIMITED is reported as 429, and a 429 without a code gets
// RATE_LIMITED.
TEST_F(TrialApiTest, OtpRequestRefusalsKeepTheServersTextEvenWhenItIsNoJson) {
    const struct {
        const char* name;
        ScriptedReply reply;
        Refusal expected;
    } cases[] = {
        {"503 plain text",
         ScriptedReply::text(503, "Service Unavailable"),
         {"Service Unavailable", std::nullopt, 503}},
        {"ok false RATE_LIMITED",
         ScriptedReply::json(200, {{"ok", false}, {"code", "RATE_LIMITED"}}),
         {"Too many OTP requests. Try later.", "RATE_LIMITED", 429}},
        {"429 with a text",
         ScriptedReply::json(429, {{"error", "Wait 60 s"}}),
         {"Wait 60 s", "RATE_LIMITED", 429}},
        {"400 with a code",
         ScriptedReply::json(400, {{"ok", false}, {"code", "BAD_MOBILE"}}),
         {"Could not send OTP", "BAD_MOBILE", 400}},
        {"500 without a body", ScriptedReply::text(500, ""), {"Could not send OTP", std::nullopt, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is scripted again for each row, since the call stays the same and the reply
        // alone tells the rows apart.
        server.on("POST", "/api/trial_otp_start", c.reply);
        EXPECT_EQ(refusalOf(startOtp()), c.expected);
    }
}

TEST_F(TrialApiTest, OtpRequestSendsTheFingerprintAndGivesTheWholeReply) {
    const Json reply{
        {"ok", true}, {"channel", "missed_call"}, {"missed_call", "+91 80 1234 5678"}, {"debug_otp", "4821"}};
    server.on("POST", "/api/trial_otp_start", ScriptedReply::json(200, reply));

    const Json answer = finish(startOtp(true));

    // Read from the same settings database, so a fingerprint that changed from one reading to the
    // next would fail the comparison.
    const std::string fingerprint = DeviceIdentity(database.settings()).installFingerprint().toStdString();
    EXPECT_EQ(server.requests().back().json(), (Json{{"country_code", "91"},
                                                     {"mobile", "9876543210"},
                                                     {"install_fingerprint", fingerprint},
                                                     {"fp_version", 2},
                                                     {"purpose", "login"}}));
    EXPECT_EQ(server.requests().back().header("Authorization"), std::nullopt);
    // The reply goes through the filter of this very build, so the check holds where debug_otp is
    // kept and where it is dropped.
    EXPECT_EQ(answer, withoutDebugOtpUnlessDebug(reply));
    EXPECT_EQ(answer.contains("debug_otp"), kPassesDebugOtp);

    // Without login the key is left out altogether, not sent empty or null.
    finish(startOtp());
    EXPECT_FALSE(server.requests().back().json().contains("purpose"));
}

// Passes the build flag by hand, so both outcomes are tested in one build. The code is the number
// 4821 in the reply and must still come back as text.
TEST(DebugOtpTest, OnlyABuildThatPassesItOnKeepsTheTestCode) {
    const Json reply{{"ok", true}, {"debug_otp", 4821}};
    EXPECT_EQ(debugOtpOf(reply, true), QStringLiteral("4821"));
    EXPECT_EQ(debugOtpOf(reply, false), std::nullopt);
    EXPECT_EQ(withoutDebugOtpUnlessDebug(reply, true), reply);
    EXPECT_EQ(withoutDebugOtpUnlessDebug(reply, false), (Json{{"ok", true}}));
#ifdef NDEBUG
    // Ties the default to the build: false where NDEBUG is defined, true where it is not.
    EXPECT_FALSE(kPassesDebugOtp);
#else
    EXPECT_TRUE(kPassesDebugOtp);
#endif
}

// The scripted 400 ends each activation as a refusal. That is enough here, because the request is
// recorded by then and its body is what the rows compare.
TEST_F(TrialApiTest, ActivationModeAndMissedCallAreSentOnlyWhenAsked) {
    server.on("POST", "/api/trial_activate", ScriptedReply::json(400, {{"ok", false}}));
    const struct {
        const char* name;
        TrialApi::ActivateOptions options;
        // No value means that the key must be absent from the body.
        std::optional<const char*> mode;
        bool missedCall;
    } cases[] = {
        {"neither", {}, std::nullopt, false},
        {"login", {.loginOnly = true}, "login", false},
        {"auth", {.authOnly = true}, "auth", false},
        {"both", {.authOnly = true, .loginOnly = true}, "auth", false},
        {"login by missed call", {.loginOnly = true, .missedCall = true}, "login", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        refusalOf(activate(c.options));
        const Json body = server.requests().back().json();
        // Looks before it reads, since the index operator of a const object needs the key to be
        // there. A missing key becomes no value and can be compared like the others.
        const auto sent = [&](const char* key) {
            return body.contains(key) ? std::optional(body[key]) : std::nullopt;
        };
        EXPECT_EQ(sent("mode"), c.mode ? std::optional(Json(*c.mode)) : std::nullopt);
        EXPECT_EQ(sent("missed_call"), c.missedCall ? std::optional(Json(true)) : std::nullopt);
    }
}

// The reply holds two near misses: needs_profile is the number 1 instead of true, and a language
// is given only inside the user. Neither may set its field of the result.
TEST_F(TrialApiTest, ShopCreationSendsTheInstallAndReadsTheNewSession) {
    const Json user{{"id", 31}, {"username", "9876543210"}, {"is_active", true}, {"app_language", "mr"}};
    server.on("POST", "/api/trial_activate",
              ScriptedReply::json(200, {{"ok", true},
                                        {"token", "tok-new"},
                                        {"user", user},
                                        {"created", true},
                                        {"needs_profile", 1},
                                        {"business_profile", {{"type", "cafe"}}}}));

    const ActivationResult result =
        finish(activate({.businessType = QStringLiteral("cafe"), .shopName = QStringLiteral("Chai Point")}));

    DeviceIdentity identity(database.settings());
    const Json sent = server.requests().back().json();
    // The app version is copied from the sent body, so its value is not fixed here. Neither mode
    // nor missed_call is listed, so a plain shop creation must leave both out.
    EXPECT_EQ(sent, (Json{{"country_code", "91"},
                          {"mobile", "9876543210"},
                          {"otp", "4821"},
                          {"shop_name", "Chai Point"},
                          {"business_type", "cafe"},
                          {"install_fingerprint", identity.installFingerprint().toStdString()},
                          {"fp_version", 2},
                          {"device_id", identity.deviceId().toStdString()},
                          {"device_name", DeviceIdentity::deviceName().toStdString()},
                          {"platform", DeviceIdentity::platform().toStdString()},
                          {"app_version", sent["app_version"]}}));
    EXPECT_EQ(result.token, QStringLiteral("tok-new"));
    EXPECT_EQ(result.user.id, 31);
    EXPECT_TRUE(result.created);
    EXPECT_FALSE(result.needsProfile) << "only the boolean true asks for the profile";
    EXPECT_EQ(result.businessProfile, (Json{{"type", "cafe"}}));
    EXPECT_EQ(result.appLanguage, std::nullopt) << "the user's own language is not read here";
}

// Shows where refusals end. With ok false even a 200 is one and keeps its status; a 401 without a
// text gets the call's own; an ok reply without a token is a ReplyFormatError instead.
TEST_F(TrialApiTest, ActivationRefusalsCarryTheServersCode) {
    server.on(
        "POST", "/api/trial_activate",
        ScriptedReply::json(200, {{"ok", false}, {"code", "INVALID_SHOP"}, {"error", "Give a shop name"}}));
    EXPECT_EQ(refusalOf(activate({.authOnly = true})), (Refusal{"Give a shop name", "INVALID_SHOP", 200}));
    server.on("POST", "/api/trial_activate", ScriptedReply::json(401, {{"ok", false}, {"code", "BAD_OTP"}}));
    EXPECT_EQ(refusalOf(activate({})), (Refusal{"Could not verify the OTP", "BAD_OTP", 401}));
    server.on("POST", "/api/trial_activate", ScriptedReply::json(200, {{"ok", true}, {"user", {{"id", 1}}}}));
    EXPECT_THROW(finish(activate({})), ReplyFormatError);
}

TEST_F(TrialApiTest, ProfileNeedsASessionAndSendsNothingWithoutOne) {
    // The refusal carries a code but no status, since no reply was received.
    EXPECT_EQ(refusalOf(api.completeProfile(QStringLiteral("cafe"), QStringLiteral("Chai Point"))),
              (Refusal{"Sign in again to finish shop setup", "UNAUTHORIZED", std::nullopt}));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TrialApiTest, ProfileCarriesTheSessionTokenAndKnowsNoSharedCheck) {
    test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
    // The number 3 is no business profile and must read as none, while the shop beside it is still
    // taken.
    server.on("POST", "/api/trial_profile",
              ScriptedReply::json(
                  200, {{"ok", true}, {"shop", {{"name", "Chai Point"}}}, {"business_profile", 3}}));

    const ProfileResult result =
        finish(api.completeProfile(QStringLiteral("cafe"), QStringLiteral("Chai Point")));

    const test::RecordedRequest sent = server.requests().back();
    EXPECT_EQ(sent.header("Authorization"), "Bearer token-1");
    EXPECT_EQ(sent.header("X-Api-Token"), "token-1");
    EXPECT_EQ(sent.json(), (Json{{"shop_name", "Chai Point"}, {"business_type", "cafe"}}));
    EXPECT_EQ(result.shop, (Json{{"name", "Chai Point"}}));
    EXPECT_EQ(result.businessProfile, std::nullopt);

    // A 401 from the server gets the call's own text and no code, unlike the missing session,
    // which is named UNAUTHORIZED.
    server.on("POST", "/api/trial_profile", ScriptedReply::json(401, {{"ok", false}}));
    EXPECT_EQ(refusalOf(api.completeProfile(QStringLiteral("cafe"), QStringLiteral("Chai Point"))),
              (Refusal{"Could not save your shop", std::nullopt, 401}));
    // The session outlives the fixture. Left signed in, it would break a later test that expects
    // none.
    AuthSession::instance().clear();
}

}  // namespace
}  // namespace morvane
