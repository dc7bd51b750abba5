// The server program stopped with SIGTERM, as systemd stops it, while a counter's push is half
// sent: the push is answered and kept, and the program ends cleanly.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/process/process_calls.h"
#include "server/testing/program_calls.h"
#include "server/testing/server_process.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Backend;
using testing::ServerProcess;
using testing::TestDatabase;

// A connection spoken to byte by byte, so a call can be left half sent.
class RawConnection {
public:
    explicit RawConnection(int port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { close(m_fd); }
    bool connected() const { return m_connected; }
    void send(const std::string& bytes) const {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t wrote = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (wrote <= 0) return;
            done += static_cast<std::size_t>(wrote);
        }
    }
    // Reads until `until` has come, or the other side closes.
    std::string receiveUntil(const std::string& until) const {
        std::string got;
        char buffer[4096];
        while (got.find(until) == std::string::npos) {
            const ssize_t read = recv(m_fd, buffer, sizeof buffer, 0);
            if (read <= 0) break;
            got.append(buffer, static_cast<std::size_t>(read));
        }
        return got;
    }

private:
    int m_fd;
    bool m_connected = false;
};

class StopDuringPushTest : public ::testing::TestWithParam<Backend> {};

TEST_P(StopDuringPushTest, APushBegunBeforeSigtermIsAnsweredAndKeptAndTheProgramEndsCleanly) {
    const TestDatabase database(GetParam());
    std::string token;
    {
        ServerProcess server({testing::databaseArgument(database), "--port=0"});
        httplib::Client client("127.0.0.1", server.port());
        token = testing::signInToken(client, server);
        ASSERT_FALSE(token.empty());

        const std::string body = Json{{"push_id", "p1"}, {"bills", testing::offlineBills("p1", 1, 1001, 3)}}.dump();
        const RawConnection push(server.port());
        ASSERT_TRUE(push.connected());
        // "100 Continue" tells that the server has taken the call in and waits for its body.
        push.send("POST /api/sync_push HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                  "Authorization: Bearer " + token + "\r\nX-Api-Token: " + token + "\r\nX-Sync-Push-Id: p1\r\n"
                  "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
        ASSERT_NE(push.receiveUntil("\r\n\r\n").find("100 Continue"), std::string::npos);
        push.send(body.substr(0, body.size() / 2));

        server.terminate();
        server.lineStartingWith("Stopping:");
        push.send(body.substr(body.size() / 2));
        const std::string answer = push.receiveUntil("\"bill_renames\"");
        EXPECT_NE(answer.find("HTTP/1.1 200"), std::string::npos) << answer;
        EXPECT_EQ(server.waitForExit(), 0);
        // Gone: no new call is taken.
        EXPECT_FALSE(RawConnection(server.port()).connected());
    }
    ServerProcess again({testing::databaseArgument(database), "--port=0"});
    httplib::Client client("127.0.0.1", again.port());
    const std::map<std::string, std::string> bills = testing::pulledBills(client, token);
    EXPECT_EQ(bills.size(), 3u);
    for (const char* id : {"p1b0", "p1b1", "p1b2"}) EXPECT_TRUE(bills.contains(id)) << id;
}

INSTANTIATE_TEST_SUITE_P(Backends, StopDuringPushTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
