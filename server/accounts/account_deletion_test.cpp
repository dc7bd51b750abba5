/*
 * Plays the deletion of a shop against a server rig, once for each storage backend. Every test
 * starts from a shop with one product, three bills, one cashier and two signed-in counters, then
 * sends preview, OTP, confirm and retry calls and checks both the answers and the rows left
 * behind. The order of calls matters: a confirmed request is answered "requested", and the next
 * GET answers "completed" and is the last one the token gets. Expiry is tested by moving the rig's
 * clock, so no test waits.
 */
#include <gtest/gtest.h>

#include "server/accounts/accounts.h"
#include "server/storage/database.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::ServerRig;

// In milliseconds since 1970; it is 2026-01-01T00:00:00Z. The pushed records carry it as their own
// time.
constexpr std::int64_t kJanuary = 1'767'225'600'000;  // the rig's clock at start

// Complete but for the secret, so sending it as it stands is answered BAD_OTP for an owner with a
// mobile. The word must be in capitals and the tick a JSON true, as the refusals further down
// show.
const Json kConfirmed{{"action", "confirm"}, {"confirm", "DELETE"}, {"acknowledged", true}};

// Works on a copy, because the constant is shared by all the tests of the process. The key is
// "otp" or "password", depending on how the account confirms.
Json confirmedWith(const char* key, const std::string& value) {
    Json body = kConfirmed;
    body[key] = value;
    return body;
}

class AccountDeletionTest : public ::testing::TestWithParam<Backend> {
protected:
    // The counts made here are relied on later: one product and three bills are the 4 rows in
    // records, and the two sign-ins are the 2 devices. A failed ASSERT here keeps the test's body
    // from running on a half-made shop.
    void SetUp() override {
        owner = rig.signUp("9876543210", "Anand Cafe", "counter-1");
        second = rig.signIn("9876543210", "counter-2");
        Json bills = Json::array();
        for (int i = 1; i <= 3; ++i)
            bills.push_back({{"id", "b" + std::to_string(i)}, {"bill_no", "INV/25-26/000" + std::to_string(i)}, {"total", 100},
                             {"created_at_ms", kJanuary}, {"base_version", 0}, {"updated_at_ms", kJanuary}});
        const Answer pushed = rig.post(
            "/api/sync_push",
            {{"push_id", "p1"},
             {"products", Json::array({{{"id", "p1"}, {"name", "Dosa"}, {"price", 90}, {"base_version", 0}, {"updated_at_ms", kJanuary}}})},
             {"bills", bills}},
            owner, "p1");
        ASSERT_EQ(pushed.status, 200) << pushed.bytes;
        // The cashier is created but not signed in, so the preview counts one staff login and no
        // device for it.
        ASSERT_EQ(rig.post("/api/staff", {{"action", "create"}, {"mobile", "9123456780"}, {"country_code", "91"},
                                          {"display_name", "Ravi"}, {"role", "cashier"}},
                           owner)
                      .status,
                  200);
    }
    Answer deletion(const Json& body, const std::string& token) { return rig.post("/api/account_delete", body, token); }
    // The prefix holds the fixture owner's number, so this reads codes sent to that owner and to
    // no other.
    std::string otpSent() { return rig.saidAfter("Shop deletion OTP for +91 9876543210: "); }
    // Counts the whole table over all shops, which is why a test with a second shop expects 1 and
    // not 0. The name is joined into the text because SQL takes no placeholder for a table;
    // callers pass literals.
    std::int64_t rowsOf(const std::string& table) {
        std::int64_t count = 0;
        rig.server().database().read([&](SqlConnection& sql) { count = sql.exec("SELECT COUNT(*) FROM " + table).front().integer(0); });
        return count;
    }

    ServerRig rig{GetParam()};
    std::string owner, second;
};

TEST_P(AccountDeletionTest, ThePreviewCountsWhatWouldGo) {
    const Answer preview = rig.get("/api/account_delete", owner);
    ASSERT_EQ(preview.status, 200) << preview.bytes;
    EXPECT_EQ(preview.body["shop_name"], "Anand Cafe");
    EXPECT_EQ(preview.body["otp_available"], true);
    EXPECT_EQ(preview.body["phone_masked"], "98xxxxxx10");
    // An ordered_json object compares its keys in order too, so the order of the counts is part of
    // the check. The owner is not counted as staff.
    EXPECT_EQ(preview.body["counts"], (Json{{"products", 1}, {"bills", 3}, {"customers", 0}, {"staff", 1}, {"devices", 2}}));
    EXPECT_FALSE(preview.body.contains("deletion"));
}

// The second shop is there to show where the erasure stops: each count after it must be exactly
// what that shop owns.
TEST_P(AccountDeletionTest, TheOwnersConfirmedRequestErasesTheWholeShopAndNoOtherOne) {
    const std::string other = rig.signUp("9000011111", "Sagar Hotel", "counter-9");
    const Answer sent = deletion({{"action", "request_otp"}, {"install_fingerprint", "fp"}, {"fp_version", 2}}, owner);
    ASSERT_EQ(sent.status, 200) << sent.bytes;
    EXPECT_EQ(sent.body["sent"], true);
    EXPECT_EQ(sent.body["expires_in_sec"], 300);
    EXPECT_FALSE(sent.body.contains("otp"));  // the code goes to the owner's phone only
    const Answer confirmed = deletion(confirmedWith("otp", otpSent()), owner);
    ASSERT_EQ(confirmed.status, 200) << confirmed.bytes;
    // Confirming only records the request. The token still works, which the repeated confirm and
    // the retry below rely on; the wrong code in that repeat no longer matters.
    EXPECT_EQ(confirmed.body["deletion"]["status"], "requested");
    // Asked again while it runs: the same request.
    EXPECT_EQ(deletion(confirmedWith("otp", "000000"), owner).body["deletion"]["status"], "requested");
    EXPECT_EQ(deletion({{"action", "retry"}}, owner).body["deletion"]["status"], "requested");

    // This GET carries out the erasure, so the checks below hold only after it. It still gives the
    // name of the shop it has just removed.
    const Answer completed = rig.get("/api/account_delete", owner);
    ASSERT_EQ(completed.status, 200) << completed.bytes;
    EXPECT_EQ(completed.body["deletion"]["status"], "completed");
    EXPECT_EQ(completed.body["shop_name"], "Anand Cafe");
    // That was the last answer any of the shop's tokens gets.
    EXPECT_EQ(rig.get("/api/account_delete", owner).status, 401);
    EXPECT_EQ(rig.get("/api/status", second).status, 401);
    // Nothing of the shop is left but the note of its deletion; the other shop keeps all it had.
    EXPECT_EQ(rowsOf("shops"), 1);
    // The owner and the cashier are both gone; the one left is the owner of the other shop.
    EXPECT_EQ(rowsOf("users"), 1);
    EXPECT_EQ(rowsOf("records"), 0);
    EXPECT_EQ(rowsOf("bill_numbers"), 0);
    EXPECT_EQ(rowsOf("deleted_shops"), 1);
    EXPECT_EQ(rig.get("/api/status", other).status, 200);
    // The number may sign up afresh.
    EXPECT_NO_THROW(rig.signUp("9876543210", "Anand Cafe Again", "counter-1"));
}

TEST_P(AccountDeletionTest, AWrongOrLateCodeDeletesNothing) {
    deletion({{"action", "request_otp"}}, owner);
    const std::string code = otpSent();
    // The code is random and could itself be 111111, so the wrong one is chosen to differ from it.
    const std::string wrong = code == "111111" ? "222222" : "111111";
    EXPECT_EQ(deletion(confirmedWith("otp", wrong), owner).body["code"], "BAD_OTP");
    EXPECT_EQ(deletion(kConfirmed, owner).body["code"], "BAD_OTP");
    // The code holds for 300 seconds; 301 puts the clock one second past its end, and the right
    // code then fails like a wrong one.
    rig.advanceClock(301'000);
    EXPECT_EQ(deletion(confirmedWith("otp", code), owner).body["code"], "BAD_OTP");
    // Five wrong tries use the code up, the right one included.
    deletion({{"action", "request_otp"}}, owner);
    const std::string next = otpSent();
    for (int i = 0; i < 5; ++i) deletion(confirmedWith("otp", next == "111111" ? "222222" : "111111"), owner);
    EXPECT_EQ(deletion(confirmedWith("otp", next), owner).body["code"], "BAD_OTP");
    EXPECT_FALSE(rig.get("/api/account_delete", owner).body.contains("deletion"));
    // One product and three bills: no refused confirmation touched the shop's data.
    EXPECT_EQ(rowsOf("records"), 4);
}

// Staff are refused the preview, the OTP and the confirmation alike. The owner then sends bodies
// that must fail, each with its own code, and the shop is still there at the end.
TEST_P(AccountDeletionTest, OnlyTheOwnerMayAskAndConfirmsAsTheCallSays) {
    const std::string cashier = rig.signIn("9123456780", "phone-ravi");
    EXPECT_EQ(rig.get("/api/account_delete", cashier).body["code"], "OWNER_ONLY");
    EXPECT_EQ(rig.get("/api/account_delete", cashier).status, 403);
    EXPECT_EQ(deletion({{"action", "request_otp"}}, cashier).status, 403);
    EXPECT_EQ(deletion(confirmedWith("otp", "123456"), cashier).status, 403);
    struct Case {
        const char* name;
        Json body;
        const char* code;
    };
    const Case cases[] = {
        {"not typed DELETE", {{"action", "confirm"}, {"confirm", "delete"}, {"acknowledged", true}}, "BAD_CONFIRM"},
        {"the box not ticked", {{"action", "confirm"}, {"confirm", "DELETE"}, {"acknowledged", "true"}}, "BAD_CONFIRM"},
        {"an unknown action", {{"action", "erase"}}, "BAD_ACTION"},
        {"a retry of nothing", {{"action", "retry"}}, "NO_REQUEST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deletion(c.body, owner).body["code"], c.code);
    }
    EXPECT_EQ(rig.get("/api/account_delete", "not-a-session").status, 401);
    EXPECT_EQ(rowsOf("shops"), 1);
}

TEST_P(AccountDeletionTest, ThePasswordAccountConfirmsWithItsPassword) {
    // The account is made here in a shop of its own, so its password is returned; the fixture's
    // shop stays separate and must outlive the deletion.
    const PasswordSignIn account = ensurePasswordAccount(rig.server().database(), false, rig.nowMs());
    const Answer in = rig.post("/api/login", {{"username", account.username}, {"password", account.password}, {"device_id", "pc"}});
    ASSERT_EQ(in.status, 200) << in.bytes;
    const std::string token = in.body["token"];
    EXPECT_EQ(rig.get("/api/account_delete", token).body["otp_available"], false);
    EXPECT_EQ(deletion({{"action", "request_otp"}}, token).body["code"], "NO_MOBILE");
    EXPECT_EQ(deletion(confirmedWith("password", account.password + "x"), token).body["code"], "BAD_PASSWORD");
    EXPECT_EQ(deletion(confirmedWith("password", account.password), token).body["deletion"]["status"], "requested");
    EXPECT_EQ(rig.get("/api/account_delete", token).body["deletion"]["status"], "completed");
    EXPECT_EQ(rig.get("/api/status", owner).status, 200);
}

// The backend's name becomes part of the test's name, so a failure says which database it happened
// on.
INSTANTIATE_TEST_SUITE_P(Databases, AccountDeletionTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
