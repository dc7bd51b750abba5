// Counters keep their connections open between calls; a connection kept open holds one of the
// server's HTTP threads until it closes.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <memory>
#include <vector>

#include "server/testing/server_rig.h"

namespace morvane::server::testing {
namespace {

std::unique_ptr<httplib::Client> keptClient(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    // Far below the five seconds an idle connection is kept: a call that waits for another
    // counter's idle connection to close fails here.
    client->set_read_timeout(std::chrono::seconds(2));
    return client;
}

// With one thread for each call answered at once, the first idle connection of another counter
// held the only thread, and this counter's call waited until that connection closed.
TEST(KeptConnectionsTest, IdleConnectionsOfOtherCountersDoNotHoldUpACall) {
    ServerRig rig(Backend::sqlite, {.adjust = [](ServerConfig& config) { config.threads = 1; }});
    const int port = rig.server().port();
    std::vector<std::unique_ptr<httplib::Client>> idle;
    for (int n = 0; n < 3; ++n) {
        idle.push_back(keptClient(port));
        const httplib::Result first = idle.back()->Get("/health");
        ASSERT_TRUE(first) << "counter " << n << ": " << httplib::to_string(first.error());
    }
    const std::unique_ptr<httplib::Client> another = keptClient(port);
    const httplib::Result reply = another->Get("/health");
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    // Each kept connection is served again, the first one too.
    const httplib::Result again = idle.front()->Get("/health");
    ASSERT_TRUE(again) << httplib::to_string(again.error());
    EXPECT_EQ(again->status, 200);
}

}  // namespace
}  // namespace morvane::server::testing
