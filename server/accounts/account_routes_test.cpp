/*
 * Checks the account calls over a server rig on each storage backend, from sign-up to the end of a
 * session. Most tests ask for a code, read it from the rig, activate with it and use the token
 * they get for the calls that follow. Time is the rig's own clock, so lifetimes of minutes or days
 * are tested to the millisecond. Limits are met from both sides where they matter: the last moment
 * that still holds and the first that does not.
 */
#include <gtest/gtest.h>

#include <thread>

#include "server/accounts/accounts.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::ServerRig;

class AccountRoutesTest : public ::testing::TestWithParam<Backend> {
protected:
    // Built anew with the fixture for every test, so no test starts with a clock another one has
    // moved.
    ServerRig rig{GetParam()};
};

// The mode is left out, not sent empty, when none is given; the call is then a sign-up that needs
// a shop name. The default name satisfies that, so tests of a missing name must pass their own.
Json otpBody(const std::string& mobile, const std::string& otp, const std::string& mode = {},
             const std::string& shopName = "Sharma Kirana") {
    Json body{{"country_code", "91"}, {"mobile", mobile}, {"otp", otp}, {"shop_name", shopName}, {"business_type", "grocery"}};
    if (!mode.empty()) body["mode"] = mode;
    body["device_id"] = "install-1";
    body["device_name"] = "Windows PC";
    body["platform"] = "windows";
    body["app_version"] = "0.1.0";
    return body;
}

TEST_P(AccountRoutesTest, PasswordSignInGivesASessionThatStatusKnowsAndLogoutEnds) {
    // With false an existing password is kept. The account is new here, so its password is
    // returned, and the ASSERT guards the sign-ins below against an empty one.
    const PasswordSignIn made = ensurePasswordAccount(rig.server().database(), false, rig.nowMs());
    ASSERT_FALSE(made.password.empty());

    const Answer wrong = rig.post("/api/login", {{"username", made.username}, {"password", made.password + "x"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.body["code"], "BAD_CREDENTIALS");

    const Answer in = rig.post("/api/login", {{"username", made.username}, {"password", made.password}, {"device_id", "pc-1"}});
    ASSERT_EQ(in.status, 200) << in.bytes;
    EXPECT_EQ(in.body["ok"], true);
    EXPECT_EQ(in.body["user"]["username"], made.username);
    EXPECT_EQ(in.body["user"]["staff_role"], "owner");
    EXPECT_EQ(in.body["user"]["is_staff"], false);
    // The shop has no name yet, which leads the program through its first set-up.
    EXPECT_EQ(in.body["shop"]["name"], "");
    const std::string token = in.body["token"];

    const Answer status = rig.get("/api/status", token);
    ASSERT_EQ(status.status, 200);
    EXPECT_EQ(status.body["user"]["id"], in.body["user"]["id"]);

    EXPECT_EQ(rig.post("/api/logout", Json::object(), token).status, 200);
    // The same token that was answered 200 above is now refused, so the sign-out removed the
    // session on the server.
    EXPECT_EQ(rig.get("/api/status", token).status, 401);
}

TEST_P(AccountRoutesTest, ANewPasswordAtStartEndsTheOldOneAndTheAccountStaysOne) {
    const PasswordSignIn first = ensurePasswordAccount(rig.server().database(), false, rig.nowMs());
    const PasswordSignIn kept = ensurePasswordAccount(rig.server().database(), false, rig.nowMs());
    EXPECT_EQ(kept.username, first.username);
    EXPECT_TRUE(kept.password.empty()) << "a password is told once, when it is made";
    // True asks for a new password for the same account: the user name stays and the old password
    // stops working.
    const PasswordSignIn renewed = ensurePasswordAccount(rig.server().database(), true, rig.nowMs());
    EXPECT_EQ(renewed.username, first.username);
    EXPECT_EQ(rig.post("/api/login", {{"username", first.username}, {"password", first.password}}).status, 401);
    EXPECT_EQ(rig.post("/api/login", {{"username", first.username}, {"password", renewed.password}}).status, 200);
}

TEST_P(AccountRoutesTest, ACallIsSignedInOnlyWithTheSameTokenInBothHeaders) {
    const std::string token = rig.signUp("9876543210");
    EXPECT_EQ(rig.get("/api/status", token).status, 200);
    EXPECT_EQ(rig.get("/api/status").status, 401);
    // One added character makes it another token; a session is not found by the beginning of its
    // token.
    EXPECT_EQ(rig.get("/api/status", token + "0").status, 401);
}

TEST_P(AccountRoutesTest, SignUpByOtpMakesTheShopAndSignsItsOwnerIn) {
    // Written with country code and spaces on purpose. The number is read into one form, so the
    // code is found under 9876543210.
    const Answer started = rig.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", "+91 98765 43210"}});
    ASSERT_EQ(started.status, 200) << started.bytes;
    EXPECT_EQ(started.body["phone_masked"], "98xxxxxx10");
    const std::string code = rig.otpFor("9876543210");
    ASSERT_EQ(code.size(), 6u);

    // A new number without a shop name is asked for one, and its code still holds for the answer.
    const Answer unnamed = rig.post("/api/trial_activate", otpBody("9876543210", code, {}, "  "));
    EXPECT_EQ(unnamed.status, 400);
    EXPECT_EQ(unnamed.body["code"], "INVALID_SHOP");

    // The space in the number differs from the spelling used when the code was asked for; both
    // lead to the same key, and with it to the same stored code.
    const Answer made = rig.post("/api/trial_activate", otpBody("98765 43210", code));
    ASSERT_EQ(made.status, 200) << made.bytes;
    EXPECT_EQ(made.body["created"], true);
    EXPECT_EQ(made.body["needs_profile"], false);
    EXPECT_EQ(made.body["shop"]["name"], "Sharma Kirana");
    // The shop's phone number is the national part, without the country code.
    EXPECT_EQ(made.body["shop"]["phone_number"], "9876543210");
    EXPECT_EQ(made.body["user"]["shop_name"], "Sharma Kirana");
    EXPECT_EQ(made.body["business_profile"]["type"], "grocery");

    // The code is spent; a second sign-in asks for a new one and finds the same shop.
    EXPECT_EQ(rig.post("/api/trial_activate", otpBody("9876543210", code, "login")).status, 401);
    rig.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", "9876543210"}, {"purpose", "login"}});
    const Answer again = rig.post("/api/trial_activate", otpBody("9876543210", rig.otpFor("9876543210"), "login"));
    ASSERT_EQ(again.status, 200) << again.bytes;
    EXPECT_EQ(again.body["created"], false);
    // The same user id shows that the second sign-in found the first shop's owner and made no new
    // one.
    EXPECT_EQ(again.body["user"]["id"], made.body["user"]["id"]);
}

TEST_P(AccountRoutesTest, OtpRefusals) {
    rig.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", "9123456780"}});
    const std::string code = rig.otpFor("9123456780");
    struct Case {
        const char* name;
        Json body;
        int status;
        const char* code;
    };
    // The middle case uses a code that is real but was sent to another number, which fails like
    // any wrong code. The last one has the right code, so it gets as far as the question whether
    // the number has a shop.
    const Case cases[] = {
        {"a number too short", otpBody("91234", code), 400, "BAD_MOBILE"},
        {"a number never sent a code", otpBody("9000000001", code), 401, "BAD_OTP"},
        {"sign-in of a number without a shop", otpBody("9123456780", code, "login"), 404, "NO_ACCOUNT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = rig.post("/api/trial_activate", c.body);
        EXPECT_EQ(answer.status, c.status) << answer.bytes;
        EXPECT_EQ(answer.body["code"], c.code);
    }
    EXPECT_EQ(rig.post("/api/trial_otp_start", {{"mobile", "12"}}).body["code"], "BAD_MOBILE");
}

TEST_P(AccountRoutesTest, AnOtpHoldsForFiveMinutesOnly) {
    rig.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", "9123456780"}});
    // A second number is needed because the first code is spent by its successful use; both are
    // sent at the same clock time.
    rig.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", "9123456781"}});
    // 300,000 ms bring the clock exactly to the end of both codes. The first is still accepted
    // there, and one millisecond more refuses the second.
    rig.advanceClock(5 * 60 * 1000);
    EXPECT_EQ(rig.post("/api/trial_activate", otpBody("9123456780", rig.otpFor("9123456780"))).status, 200);
    rig.advanceClock(1);
    const Answer late = rig.post("/api/trial_activate", otpBody("9123456781", rig.otpFor("9123456781")));
    EXPECT_EQ(late.status, 401);
    EXPECT_EQ(late.body["code"], "BAD_OTP");
}

TEST_P(AccountRoutesTest, AShopSignedUpWithoutItsProfileCompletesItOnce) {
    rig.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", "9988776655"}});
    // In "auth" mode an empty name does not refuse the sign-up: the shop is made and marked as
    // still needing its profile.
    const Answer made = rig.post("/api/trial_activate", otpBody("9988776655", rig.otpFor("9988776655"), "auth", ""));
    ASSERT_EQ(made.status, 200) << made.bytes;
    EXPECT_EQ(made.body["needs_profile"], true);
    const std::string token = made.body["token"];

    // The refused name leaves the shop as it was, so the next call can still complete it.
    EXPECT_EQ(rig.post("/api/trial_profile", {{"shop_name", ""}}, token).body["code"], "INVALID_SHOP");
    // The spaces around the name are sent on purpose; the stored name must come back without them.
    const Answer named = rig.post("/api/trial_profile", {{"shop_name", " Anand Cafe "}, {"business_type", "cafe"}}, token);
    ASSERT_EQ(named.status, 200) << named.bytes;
    EXPECT_EQ(named.body["shop"]["name"], "Anand Cafe");
    EXPECT_EQ(named.body["business_profile"]["type"], "cafe");
    EXPECT_EQ(rig.get("/api/status", token).body["user"]["shop_name"], "Anand Cafe");
    EXPECT_EQ(rig.post("/api/trial_profile", {{"shop_name", "x"}}).status, 401);
}

TEST_P(AccountRoutesTest, DevicesAreTheOwnersSessionsAndOnlyTheirsCanBeRemoved) {
    const std::string first = rig.signUp("9876543210", "Sharma Kirana", "counter-1");
    rig.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", "9876543210"}});
    Json second = otpBody("9876543210", rig.otpFor("9876543210"), "login");
    // The body names "install-1" by default; another id lets the loop below tell the two sessions
    // apart.
    second["device_id"] = "counter-2";
    const std::string secondToken = rig.post("/api/trial_activate", second).body["token"];
    // Owner of another shop, used to try to remove a device that is not theirs.
    const std::string stranger = rig.signUp("9000000002", "Other Shop", "elsewhere");

    const Answer listed = rig.get("/api/devices", first);
    ASSERT_EQ(listed.status, 200) << listed.bytes;
    ASSERT_EQ(listed.body["devices"].size(), 2u);
    std::int64_t secondRow = 0;
    for (const Json& device : listed.body["devices"]) {
        EXPECT_EQ(device["device_name"], "Windows PC");
        EXPECT_EQ(device["platform"], "windows");
        EXPECT_EQ(device["created_at"], "2026-01-01T00:00:00Z");
        // The list was asked for with the first counter's token, so that counter alone may be
        // marked as current.
        EXPECT_EQ(device["is_current"], device["device_id"] == "counter-1");
        if (device["device_id"] == "counter-2") secondRow = device["id"];
    }

    // The row exists but belongs to someone else. The answer is 404, as for a row that does not
    // exist, and the next check shows that the session still works.
    const Answer foreign = rig.post("/api/device_revoke", {{"id", secondRow}}, stranger);
    EXPECT_EQ(foreign.status, 404);
    EXPECT_EQ(rig.get("/api/status", secondToken).status, 200);

    const Answer removed = rig.post("/api/device_revoke", {{"id", secondRow}}, first);
    ASSERT_EQ(removed.status, 200) << removed.bytes;
    EXPECT_EQ(removed.body["revoked_self"], false);
    EXPECT_EQ(rig.get("/api/status", secondToken).status, 401);
    // The id must be a JSON number, so text is refused before any session is looked for.
    EXPECT_EQ(rig.post("/api/device_revoke", {{"id", "x"}}, first).status, 400);
}

TEST_P(AccountRoutesTest, ASessionIdleForThirtyDaysEndsWhileOneInUseGoesOn) {
    // One day is 86,400,000 ms. Thirty of them are 2,592,000,000, more than a 32-bit int holds, so
    // the product is made in 64 bits.
    constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
    const std::string idle = rig.signUp("9876543210", "Sharma Kirana", "old-counter");
    const std::string used = rig.signUp("9000000002", "Other Shop", "counter");
    rig.advanceClock(20 * kDay);
    // More than an hour has passed since the sign-up, so this check notes the session as seen on
    // day 20. The idle one gets no such note and is still counted from day 0.
    EXPECT_EQ(rig.get("/api/status", used).status, 200);
    rig.advanceClock(10 * kDay);
    // The list of devices, unlike a status check, does not count as the session being seen.
    EXPECT_EQ(rig.get("/api/devices", idle).status, 200) << "thirty days to the millisecond still hold";
    // Thirty days and one millisecond after its last note the idle session is over, for the status
    // check and for the list of devices alike.
    rig.advanceClock(1);
    const Answer ended = rig.get("/api/status", idle);
    EXPECT_EQ(ended.status, 401);
    EXPECT_EQ(ended.body["code"], "UNAUTHORIZED");
    EXPECT_EQ(rig.get("/api/devices", idle).status, 401);
    EXPECT_EQ(rig.get("/api/status", used).status, 200) << "seen on day 20, it holds to day 50";
}

// Sign-ups that write at the same moment must wait for each other, not fail or share a shop, on
// every backend.
TEST_P(AccountRoutesTest, ManySignUpsAtOnceAreEachAnsweredAndEachAShopOfItsOwn) {
    constexpr int kCounters = 8;
    std::vector<std::thread> counters;
    // Sized before the threads start, so each writes to its own element and the vector does not
    // move; no lock is needed.
    std::vector<Answer> answers(kCounters);
    for (int i = 0; i < kCounters; ++i) {
        // Eight digits and the two of 10 to 17 give ten-digit numbers, 9100000010 to 9100000017,
        // one for each counter.
        const std::string mobile = "91000000" + std::to_string(10 + i);
        rig.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", mobile}});
        // The index and the number are copied, because both change or end with the turn of the
        // loop while the thread still runs.
        counters.emplace_back([&, i, mobile] {
            answers[i] = rig.post("/api/trial_activate", otpBody(mobile, rig.otpFor(mobile), {}, "Shop " + std::to_string(i)));
        });
    }
    // All threads must have ended before the answers are read, and a std::thread destroyed while
    // still joinable ends the program.
    for (std::thread& counter : counters) counter.join();
    std::set<std::int64_t> users;
    for (const Answer& answer : answers) {
        ASSERT_EQ(answer.status, 200) << answer.bytes;
        users.insert(answer.body["user"]["id"].get<std::int64_t>());
    }
    // A set keeps equal ids once, so a size of eight means that no two sign-ups got the same user.
    EXPECT_EQ(users.size(), static_cast<std::size_t>(kCounters));
}

TEST_P(AccountRoutesTest, ABodyBeyondTheBoundIsRefusedUnread) {
    // The body is 34,603,008 spaces and so no JSON at all; the 413 is an answer to its size and
    // not to its content.
    const Answer answer = rig.postRaw("/api/login", std::string(33 * 1024 * 1024, ' '));
    EXPECT_EQ(answer.status, 413);
}

TEST_P(AccountRoutesTest, BusinessTypesAreListed) {
    const Answer types = rig.get("/api/business_types");
    ASSERT_EQ(types.status, 200);
    ASSERT_FALSE(types.body["items"].empty());
    // Tied to the order of the list, in which grocery comes first.
    EXPECT_EQ(types.body["items"][0]["id"], "grocery");
}

// Runs every test above once for each backend and puts the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, AccountRoutesTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
