/*
 * Drives the staff API over a rig's server: a test posts actions to one path, then checks the
 * answer, the owner's list and what a staff member's own token still opens. The fixture signs an
 * owner up first, and that owner's token authorises the calls unless a test passes another. Staff
 * tokens come from a real OTP sign-in, so the tests follow a login from its creation to its end.
 * Each test runs once for each storage backend.
 */
#include <gtest/gtest.h>

#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::ServerRig;

class StaffRoutesTest : public ::testing::TestWithParam<Backend> {
protected:
    // The owner's mobile number matters later: the refusals try to give the same number to a staff
    // login.
    void SetUp() override { owner = rig.signUp("9876543210", "Anand Cafe", "counter-1"); }

    // Takes the token from the caller, so that one action can be tried as owner, cashier or
    // stranger.
    Answer staff(const Json& body, const std::string& token) { return rig.post("/api/staff", body, token); }
    // Reads as the owner whoever made the change, so it shows the shop's own view.
    Json listed() { return rig.get("/api/staff", owner).body["staff"]; }
    // The staff member of `mobile` signed in by OTP on a phone of their own.
    std::string signInByOtp(const std::string& mobile) {
        // The code must be asked for before `otpFor` can read it. The device id is derived from
        // the number, as "phone-9123456780", so two staff members never share a device, nor the
        // owner's "counter-1".
        rig.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", mobile}, {"purpose", "login"}});
        const Answer in = rig.post("/api/trial_activate", {{"country_code", "91"},
                                                           {"mobile", mobile},
                                                           {"otp", rig.otpFor(mobile)},
                                                           {"mode", "login"},
                                                           {"device_id", "phone-" + mobile}});
        // An EXPECT and not an ASSERT: GoogleTest's ASSERT macros return without a value, which a
        // function returning a string cannot do.
        EXPECT_EQ(in.status, 200) << in.bytes;
        return in.body.value("token", "");
    }
    Json loginNamed(const std::string& name) {
        for (const Json& login : listed())
            if (login["display_name"] == name) return login;
        // An empty object and not null, because `value` in `idOf` throws on JSON that is not an
        // object.
        return Json::object();
    }
    // Gives 0 when no login has the name. The typed default makes the id be read as 64 bits.
    std::int64_t idOf(const std::string& name) { return loginNamed(name).value("id", std::int64_t{0}); }

    // GoogleTest builds a new fixture for each test, so each one has its own rig and no logins
    // left by another.
    ServerRig rig{GetParam()};
    std::string owner;
};

// Passes name and number on as given, so a test can send padded, blank or oddly written ones.
Json created(const std::string& name, const std::string& mobile, const std::string& role) {
    return {{"action", "create"}, {"mobile", mobile}, {"country_code", "91"}, {"display_name", name}, {"role", role}};
}

TEST_P(StaffRoutesTest, TheOwnersStaffLoginSignsInByOtpAsStaffOfTheShop) {
    ASSERT_EQ(staff(created(" Ravi ", "9123456780", "cashier"), owner).status, 200);
    const Answer list = rig.get("/api/staff", owner);
    ASSERT_EQ(list.status, 200) << list.bytes;
    // The owner is not in the list: after one creation it holds Ravi alone.
    ASSERT_EQ(list.body["staff"].size(), 1u);
    const Json& ravi = list.body["staff"][0];
    // Sent as " Ravi ", so the spaces around a name must be gone once it is kept.
    EXPECT_EQ(ravi["display_name"], "Ravi");
    // The country code and the mobile number joined: "91" and "9123456780".
    EXPECT_EQ(ravi["phone"], "919123456780");
    EXPECT_EQ(ravi["role"], "cashier");
    EXPECT_EQ(ravi["role_label"], "Cashier");
    EXPECT_EQ(ravi["is_active"], true);
    EXPECT_EQ(ravi["has_pin"], false);
    EXPECT_EQ(list.body["roles"]["manager"], "Manager");

    const std::string cashier = signInByOtp("9123456780");
    const Json user = rig.get("/api/status", cashier).body["user"];
    EXPECT_EQ(user["is_staff"], true);
    EXPECT_EQ(user["staff_role"], "cashier");
    EXPECT_EQ(user["shop_name"], "Anand Cafe");
    // A cashier keeps no staff; a manager does.
    EXPECT_EQ(rig.get("/api/staff", cashier).body["code"], "FORBIDDEN");
    EXPECT_EQ(staff(created("Sita", "9000000003", "waiter"), cashier).status, 403);
    // The role changes while the cashier stays signed in. The same token is refused above and
    // accepted below, so the role must be looked up at the call and not fixed at sign-in.
    ASSERT_EQ(staff({{"action", "update"}, {"id", ravi["id"]}, {"display_name", "Ravi"}, {"role", "manager"},
                     {"mobile", "9123456780"}, {"country_code", "91"}},
                    owner)
                  .status,
              200);
    EXPECT_EQ(staff(created("Sita", "9000000003", "waiter"), cashier).status, 200);
    // Sita was created by the manager yet appears in the owner's list: both keep the same shop's
    // staff. The refused attempt with the same number must have left nothing behind, or the second
    // would be a duplicate.
    EXPECT_EQ(listed().size(), 2u);
}

TEST_P(StaffRoutesTest, Refusals) {
    // Ravi must exist first: one row repeats his number, and others need a real id so that only
    // the action, PIN or missing flag can be at fault.
    staff(created("Ravi", "9123456780", "cashier"), owner);
    const std::int64_t ravi = idOf("Ravi");
    struct Case {
        const char* name;
        Json body;
        int status;
        const char* code;
    };
    // Numbers are compared by their digits and not as typed: "+91 91234 56780" with country code
    // 91 is Ravi's 9123456780. A name of spaces alone counts as no name.
    const Case cases[] = {
        {"a number too short", created("Sita", "91234", "waiter"), 400, "BAD_MOBILE"},
        {"no name", created("  ", "9000000003", "waiter"), 400, "BAD_NAME"},
        {"a role the shop does not give", created("Sita", "9000000003", "owner"), 400, "BAD_ROLE"},
        {"the owner's own number", created("Sita", "9876543210", "waiter"), 409, "DUPLICATE"},
        {"another login's number", created("Sita", "+91 91234 56780", "waiter"), 409, "DUPLICATE"},
        {"a login of no one", {{"action", "delete"}, {"id", 12345}}, 404, "NOT_FOUND"},
        {"an action of no kind", {{"action", "promote"}, {"id", ravi}}, 400, "BAD_ACTION"},
        {"a PIN of three digits", {{"action", "set_pin"}, {"id", ravi}, {"pin", "123"}}, 400, "BAD_PIN"},
        {"active neither way", {{"action", "set_active"}, {"id", ravi}}, 400, "BAD_REQUEST"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure, which would otherwise point at the same line for every
        // row.
        SCOPED_TRACE(c.name);
        const Answer answer = staff(c.body, owner);
        EXPECT_EQ(answer.status, c.status) << answer.bytes;
        EXPECT_EQ(answer.body["code"], c.code);
    }
    EXPECT_EQ(rig.get("/api/staff").status, 401);
    // Another shop's owner reaches none of this shop's logins.
    const std::string stranger = rig.signUp("9000000009", "Other Shop", "elsewhere");
    // The same 404 as for an id that does not exist, so the answer does not reveal that another
    // shop has this login.
    EXPECT_EQ(staff({{"action", "delete"}, {"id", ravi}}, stranger).status, 404);
    EXPECT_TRUE(rig.get("/api/staff", stranger).body["staff"].empty());
}

TEST_P(StaffRoutesTest, ACounterSwitchesToThePersonWhosePinIsTyped) {
    staff(created("Ravi", "9123456780", "cashier"), owner);
    const std::int64_t ravi = idOf("Ravi");
    ASSERT_EQ(staff({{"action", "set_pin"}, {"id", ravi}, {"pin", "4821"}}, owner).status, 200);
    // The owner is no staff login and has no id in the list, so the PIN is set by an action of its
    // own.
    ASSERT_EQ(staff({{"action", "set_owner_pin"}, {"pin", "1357"}}, owner).status, 200);
    EXPECT_EQ(listed()[0]["has_pin"], true);

    const Answer toRavi = staff({{"action", "switch_pin"}, {"pin", "4821"}}, owner);
    ASSERT_EQ(toRavi.status, 200) << toRavi.bytes;
    EXPECT_EQ(toRavi.body["user"]["id"], ravi);
    EXPECT_EQ(toRavi.body["user"]["staff_role"], "cashier");
    // Sent with the owner's first token again, not one from the switch to Ravi: the typed PIN
    // decides who comes next.
    const Answer toOwner = staff({{"action", "switch_pin"}, {"pin", "1357"}}, owner);
    EXPECT_EQ(toOwner.body["user"]["is_staff"], false);

    const Answer wrong = staff({{"action", "switch_pin"}, {"pin", "0000"}}, owner);
    // A well-formed PIN that matches nobody gives 422, while one of the wrong length gives 400 in
    // the refusals; both carry the code BAD_PIN.
    EXPECT_EQ(wrong.status, 422);
    EXPECT_EQ(wrong.body["code"], "BAD_PIN");
    // A PIN names one person: a switch could not tell whom a shared one meant.
    EXPECT_EQ(staff({{"action", "set_pin"}, {"id", ravi}, {"pin", "1357"}}, owner).body["code"], "PIN_TAKEN");
    // The check for a taken PIN has to leave out the login being changed, or setting 4821 again
    // would clash with itself.
    EXPECT_EQ(staff({{"action", "set_pin"}, {"id", ravi}, {"pin", "4821"}}, owner).status, 200) << "its own PIN again";
}

TEST_P(StaffRoutesTest, ALoginDeactivatedRevokedOrDeletedIsSignedOutAndSaysWhy) {
    staff(created("Ravi", "9123456780", "cashier"), owner);
    staff(created("Sita", "9000000003", "waiter"), owner);
    const std::int64_t ravi = idOf("Ravi");
    const std::int64_t sita = idOf("Sita");
    staff({{"action", "set_pin"}, {"id", ravi}, {"pin", "4821"}}, owner);
    // Both sign in before anything is taken away, so the checks below concern sessions already
    // open.
    const std::string raviPhone = signInByOtp("9123456780");
    const std::string sitaPhone = signInByOtp("9000000003");

    ASSERT_EQ(staff({{"action", "set_active"}, {"id", ravi}, {"is_active", false}}, owner).status, 200);
    const Answer status = rig.get("/api/status", raviPhone);
    // Deactivating answers 403 with a reason and keeps the session: the same token works again
    // once the login is active. Revoking and deleting end the session, and the token then gets
    // 401.
    EXPECT_EQ(status.status, 403);
    EXPECT_EQ(status.body["code"], "INACTIVE");
    EXPECT_EQ(rig.post("/api/sync_push", {{"push_id", "p1"}}, raviPhone).body["code"], "INACTIVE");
    EXPECT_EQ(rig.get("/api/sync_pull?since_ms=0", raviPhone).body["code"], "INACTIVE");
    // The token is the owner's and the PIN is right, so the refusal comes from the state of the
    // login the PIN belongs to.
    EXPECT_EQ(staff({{"action", "switch_pin"}, {"pin", "4821"}}, owner).body["code"], "INACTIVE");
    // A deactivated login stays in the list, where the owner can switch it on again.
    EXPECT_EQ(loginNamed("Ravi")["is_active"], false);
    staff({{"action", "set_active"}, {"id", ravi}, {"is_active", true}}, owner);
    EXPECT_EQ(rig.get("/api/status", raviPhone).status, 200);

    ASSERT_EQ(staff({{"action", "revoke"}, {"id", ravi}}, owner).status, 200);
    EXPECT_EQ(rig.get("/api/status", raviPhone).status, 401);
    EXPECT_EQ(signInByOtp("9123456780").empty(), false) << "a revoked login signs in again";

    ASSERT_EQ(staff({{"action", "delete"}, {"id", sita}}, owner).status, 200);
    EXPECT_EQ(rig.get("/api/status", sitaPhone).status, 401);
    // Deleting, unlike deactivating, takes the login off the list: two become one.
    EXPECT_EQ(listed().size(), 1u);
}

// The lambda puts the backend's name into the test's name, so a failure tells which storage it
// happened on.
INSTANTIATE_TEST_SUITE_P(Backends, StaffRoutesTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
