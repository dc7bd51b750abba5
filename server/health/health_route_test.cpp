// The health path a monitor asks, and the refusal of writes on a disk that is nearly full.
#include <gtest/gtest.h>

#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Backend;

testing::RigOptions needingFreeMb(std::uint64_t megabytes) {
    return {.sharing = nullptr, .adjust = [megabytes](ServerConfig& config) { config.minFreeDiskMb = megabytes; }};
}

class HealthRouteTest : public ::testing::TestWithParam<Backend> {};

TEST_P(HealthRouteTest, AnswersOkWhileTheDatabaseAnswersAndTheDiskHasRoom) {
    const testing::ServerRig rig(GetParam(), needingFreeMb(0));
    const testing::Answer reply = rig.get("/health");
    EXPECT_EQ(reply.status, 200);
    const Json& body = reply.body;
    EXPECT_EQ(body["ok"], true);
    EXPECT_EQ(body["database"], "ok");
    EXPECT_EQ(body["disk"], "ok");
    EXPECT_GT(body["free_disk_mb"].get<std::uint64_t>(), 0u);
}

// No disk has an exabyte free: every write is refused before it starts, said as such, and reads go on.
TEST_P(HealthRouteTest, ALowDiskRefusesEveryWriteSayingSoAndTheMonitorIsTold) {
    const testing::ServerRig rig(GetParam(), needingFreeMb(std::uint64_t{1} << 40));
    const testing::Answer signIn = rig.post("/api/login", Json{{"username", "owner"}, {"password", "x"}});
    EXPECT_EQ(signIn.status, 507);
    const Json& refusal = signIn.body;
    EXPECT_EQ(refusal["ok"], false);
    EXPECT_EQ(refusal["code"], "DISK_LOW");
    EXPECT_NE(refusal["error"].get<std::string>().find("The server's disk is nearly full"), std::string::npos);

    const testing::Answer health = rig.get("/health");
    EXPECT_EQ(health.status, 503);
    EXPECT_EQ(health.body["disk"], "low");
    // A read still gets its own answer, not the disk's.
    EXPECT_EQ(rig.get("/api/sync_pull?since_ms=0").status, 401);
}

INSTANTIATE_TEST_SUITE_P(Backends, HealthRouteTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
