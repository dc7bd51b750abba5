// The address the per-address sign-in limits count: a trusted proxy's X-Forwarded-For names the
// client; no other sender's is believed, nor what a client wrote to the left of its own entry.
#include "server/http/client_address.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "server/accounts/sign_in_limits.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

TEST(ClientAddressTest, OnlyATrustedProxyNamesTheClient) {
    const std::vector<std::string> proxies = {"10.0.0.2", "10.0.0.3"};
    struct Case {
        const char* name;
        const char* peer;
        std::vector<std::string> forwardedFor;
        const char* client;
    };
    const Case cases[] = {
        {"a counter straight to the server", "192.168.1.21", {}, "192.168.1.21"},
        {"a sender that is no proxy names whom it likes", "192.168.1.21", {"203.0.113.9"}, "192.168.1.21"},
        {"a trusted proxy names its client", "10.0.0.2", {"192.168.1.21"}, "192.168.1.21"},
        {"an IPv4 proxy seen on a socket of both families", "::ffff:10.0.0.2", {"192.168.1.21"}, "192.168.1.21"},
        {"a client's own entry to the left is not believed", "10.0.0.2", {"203.0.113.9, 192.168.1.21"}, "192.168.1.21"},
        {"two proxies in a row", "10.0.0.2", {"192.168.1.21, 10.0.0.3"}, "192.168.1.21"},
        {"headers read in the order they came", "10.0.0.2", {"203.0.113.9", "192.168.1.21 , 10.0.0.3"}, "192.168.1.21"},
        {"a proxy with no header is the client", "10.0.0.2", {}, "10.0.0.2"},
        {"an entry that is no address stops the reading", "10.0.0.2", {"192.168.1.21, unknown"}, "10.0.0.2"},
        {"a header of trusted proxies only", "10.0.0.2", {"10.0.0.3"}, "10.0.0.3"},
        {"an IPv6 client, written one way", "10.0.0.2", {"2001:DB8:0::7"}, "2001:db8::7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clientAddressOf(c.peer, c.forwardedFor, proxies), c.client);
    }
}

using testing::Backend;
using testing::ServerRig;

// Twenty codes an hour go to one client address; behind a proxy each counter is its own address
// only when the proxy is one the server was told to trust.
TEST(ClientAddressTest, BehindATrustedProxyEachClientHasSignInLimitsOfItsOwn) {
    struct Case {
        const char* name;
        std::vector<std::string> trusted;
        int secondClientStatus;
    };
    const Case cases[] = {
        {"the proxy trusted: the second counter is sent its code", {"127.0.0.1"}, 200},
        {"the sender not trusted: its header changes nothing", {}, 429},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerRig rig(Backend::sqlite, {.sharing = nullptr, .adjust = [&c](ServerConfig& config) { config.trustedProxies = c.trusted; }});
        httplib::Client client("127.0.0.1", rig.server().port());
        const auto start = [&client](const std::string& forwardedFor, int n) {
            const nlohmann::ordered_json body{{"country_code", "91"}, {"mobile", "90000002" + std::to_string(10 + n)}};
            const auto reply = client.Post("/api/trial_otp_start", {{"X-Forwarded-For", forwardedFor}}, body.dump(), "application/json");
            return reply ? reply->status : 0;
        };
        for (int n = 0; n < kOtpSendsPerAddress.tries; ++n) ASSERT_EQ(start("192.168.1.21", n), 200) << n;
        EXPECT_EQ(start("192.168.1.21", 50), 429) << "the first counter's own limit holds";
        EXPECT_EQ(start("192.168.1.22", 51), c.secondClientStatus);
    }
}

}  // namespace
}  // namespace morvane::server
