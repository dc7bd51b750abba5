// Counters keep their connections open between calls; a connection kept open holds one of the
// server's HTTP threads until it closes.
#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/testing/server_rig.h"

namespace morvane::server::testing {
namespace {

// A connection of the test's own, its bytes as they come: what the library's client never sends.
class RawConnection final {
public:
    explicit RawConnection(int port) : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Every read gives up after two seconds, far below the five an idle connection is kept.
        const timeval timeout{2, 0};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        m_connected = ::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(m_socket); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_connected; }
    bool send(const std::string& bytes) const {
        return ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Reads until `count` replies of `status` have come, the server closes or a read times out.
    int repliesOf(const std::string& status, int count) {
        const std::string line = "HTTP/1.1 " + status;
        for (;;) {
            int seen = 0;
            for (std::size_t at = m_received.find(line); at != std::string::npos; at = m_received.find(line, at + 1)) ++seen;
            if (seen >= count) return seen;
            char chunk[4096];
            const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
            if (got <= 0) return seen;
            m_received.append(chunk, static_cast<std::size_t>(got));
        }
    }
    // True once the server has closed its end, false when the read timed out first.
    bool closedByServer() {
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
            if (got == 0) return true;
            if (got < 0) return false;
        }
    }

private:
    int m_socket;
    bool m_connected = false;
    std::string m_received;
};

const std::string kHealthCall = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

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

// A call that comes in the same packet as the one before it is already read with it, off the
// socket: a connection that waited for the socket to say more came was answered once, then
// waited for nothing until its idle time ran out.
TEST(KeptConnectionsTest, CallsSentTogetherOnOneConnectionAreAllAnswered) {
    ServerRig rig(Backend::sqlite);
    RawConnection connection(rig.server().port());
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send(kHealthCall + kHealthCall + kHealthCall));
    EXPECT_EQ(connection.repliesOf("200", 3), 3);
    // The connection is still kept for a next call.
    ASSERT_TRUE(connection.send(kHealthCall));
    EXPECT_EQ(connection.repliesOf("200", 4), 4);
}

// A server that stops closes the connections waiting for their next call at once: the thread
// of each one waited until its five idle seconds ran out, and the stop with it.
TEST(KeptConnectionsTest, AStopClosesIdleConnectionsAtOnce) {
    std::optional<ServerRig> rig(std::in_place, Backend::sqlite);
    RawConnection connection(rig->server().port());
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send(kHealthCall));
    ASSERT_EQ(connection.repliesOf("200", 1), 1);
    const auto start = std::chrono::steady_clock::now();
    rig.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(connection.closedByServer());
}

}  // namespace
}  // namespace morvane::server::testing
