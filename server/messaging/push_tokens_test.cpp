/*
 * Runs the push token route against each database backend through a server rig. Tokens go in by
 * HTTP, and held() reads the tables directly to show what was kept, so the tests check the stored
 * rows as well as the answers.
 */
#include <gtest/gtest.h>

#include "server/storage/database.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Backend;
using testing::ServerRig;

class PushTokensTest : public ::testing::TestWithParam<Backend> {
protected:
    // The push tokens the server holds, by the device of their session.
    std::vector<std::pair<std::string, std::string>> held() {
        // The join leaves out a token whose session row is gone, and the ordering by device lets
        // the tests compare whole lists.
        std::vector<std::pair<std::string, std::string>> tokens;
        rig.server().database().read([&](SqlConnection& sql) {
            for (const SqlRow& row : sql.exec("SELECT s.device_id, p.push_token FROM push_tokens p "
                                              "JOIN sessions s ON s.id = p.session_id ORDER BY s.device_id"))
                tokens.emplace_back(row.text(0), row.text(1));
        });
        return tokens;
    }

    ServerRig rig{GetParam()};
};

TEST_P(PushTokensTest, EachSignedInDeviceKeepsItsLatestTokenUntilItSignsOut) {
    const std::string counter = rig.signUp("9876543210", "Anand Cafe", "counter-1");
    const std::string phone = rig.signIn("9876543210", "phone-1");
    EXPECT_EQ(rig.post("/api/fcm_register", {{"fcm_token", "tok-a"}}, counter).body["ok"], true);
    EXPECT_EQ(rig.post("/api/fcm_register", {{"fcm_token", "tok-b"}}, phone).status, 200);
    // The counter registers twice, so "tok-a2" must replace "tok-a" without adding a row or
    // touching the phone's.
    EXPECT_EQ(rig.post("/api/fcm_register", {{"fcm_token", "tok-a2"}}, counter).status, 200);
    using Held = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(held(), (Held{{"counter-1", "tok-a2"}, {"phone-1", "tok-b"}}));
    rig.post("/api/logout", Json::object(), phone);
    EXPECT_EQ(held(), (Held{{"counter-1", "tok-a2"}}));
}

// The tokens refused with 400 are empty, a number instead of a string, and 5000 characters against
// a limit of 4096. The last one is a good token with an unknown session, which gets a 401.
TEST_P(PushTokensTest, Refusals) {
    const std::string counter = rig.signUp("9876543210");
    EXPECT_EQ(rig.post("/api/fcm_register", {{"fcm_token", ""}}, counter).status, 400);
    EXPECT_EQ(rig.post("/api/fcm_register", {{"fcm_token", 42}}, counter).status, 400);
    EXPECT_EQ(rig.post("/api/fcm_register", {{"fcm_token", std::string(5000, 't')}}, counter).status, 400);
    EXPECT_EQ(rig.post("/api/fcm_register", {{"fcm_token", "tok"}}, "not-a-session").status, 401);
    EXPECT_TRUE(held().empty());
}

INSTANTIATE_TEST_SUITE_P(Databases, PushTokensTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
