// The message gateway: what it is posted, with its key, and what the server's log keeps of it.
#include "server/messaging/gateway_sender.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include <mutex>
#include <thread>

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;

// A gateway on a loopback port that records each post and answers with `status`.
class RecordingGateway final {
public:
    // The handler is registered and the port bound before the thread starts, so url() is right as
    // soon as the constructor returns.
    explicit RecordingGateway(int status) {
        m_http.Post("/v1/send", [this, status](const httplib::Request& request, httplib::Response& response) {
            // The handler runs on the HTTP server's threads while the test reads from its own,
            // hence the lock here and in both getters.
            std::lock_guard lock(m_mutex);
            m_authorization = request.get_header_value("Authorization");
            // With exceptions turned off, a body that is not JSON gives a discarded value, and the
            // test's comparisons fail instead of the handler throwing.
            m_body = Json::parse(request.body, nullptr, false);
            response.status = status;
            // The answer repeats the key on purpose: a sender that copied the gateway's answer
            // into its error or log would then be caught by the search for "k3y".
            response.set_content(R"({"echo":")" + request.get_header_value("Authorization") + "\"}", "application/json");
        });
        m_port = m_http.bind_to_any_port("127.0.0.1");
        // Bound is listening: a post made before the thread accepts waits in the backlog.
        m_serving = std::thread([this] { m_http.listen_after_bind(); });
    }
    // stop() makes listen_after_bind() return, which lets join() finish. Joining is needed before
    // the members go, since destroying a thread that is still joinable ends the program.
    ~RecordingGateway() {
        m_http.stop();
        m_serving.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/v1/send"; }
    std::string authorization() {
        std::lock_guard lock(m_mutex);
        return m_authorization;
    }
    Json body() {
        std::lock_guard lock(m_mutex);
        return m_body;
    }

private:
    httplib::Server m_http;
    int m_port = 0;
    std::thread m_serving;
    std::mutex m_mutex;
    std::string m_authorization;  // guarded by m_mutex
    Json m_body;                  // guarded by m_mutex
};

// Undoes the sender's encoding so the picture can be compared byte for byte.
std::string decoded(const std::string& base64) {
    std::string bytes(base64.size(), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
    // EVP_DecodeBlock counts padding as zero bytes. The 8-byte picture arrives as 12 characters
    // with one "=", decodes to 9 bytes, and loses one here to give 8 again.
    bytes.resize(static_cast<std::size_t>(length) - std::count(base64.begin(), base64.end(), '='));
    return bytes;
}

// A bill with a picture, shared by the tests. The picture has a zero byte in the middle, so its
// length of 8 is given explicitly; without it the string would stop after three bytes.
OutgoingMessage bill() {
    return {.channel = OutgoingMessage::Channel::whatsapp,
            .to = "+919876543210",
            .text = "Your bill INV-7 from Sharma Kirana: Rs. 450.00",
            .consoleLine = {},
            .logLine = "Bill INV-7 for 98xxxxxx10",
            .attachment = OutgoingMessage::Attachment{"Invoice_INV-7.jpg", "image/jpeg", std::string("\xff\xd8\xff\x00jpeg", 8)}};
}

TEST(GatewaySenderTest, PostsTheMessageWithItsPictureAndTheKeyAsABearerToken) {
    RecordingGateway gateway(200);
    std::vector<std::string> log;
    GatewaySender sender(gateway.url(), "k3y-of-the-shop", [&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(sender.send(bill()));

    EXPECT_EQ(gateway.authorization(), "Bearer k3y-of-the-shop");
    const Json body = gateway.body();
    EXPECT_EQ(body["channel"], "whatsapp");
    EXPECT_EQ(body["to"], "+919876543210");
    EXPECT_EQ(body["text"], "Your bill INV-7 from Sharma Kirana: Rs. 450.00");
    EXPECT_EQ(body["attachment_name"], "Invoice_INV-7.jpg");
    EXPECT_EQ(body["attachment_type"], "image/jpeg");
    EXPECT_EQ(decoded(body["attachment_base64"]), std::string("\xff\xd8\xff\x00jpeg", 8));
    EXPECT_EQ(log, std::vector<std::string>{"Bill INV-7 for 98xxxxxx10: taken by the message gateway"});
}

// Covers both ways a post can fail: an answer outside 2xx, and no answer at all. The sender must
// return the reason and still log exactly one line.
TEST(GatewaySenderTest, ARefusalOrNoGatewayIsNotSentAndTheLogKeepsNeitherKeyNorText) {
    RecordingGateway refusing(500);
    struct Case {
        const char* name;
        std::string url;
        const char* error;
    };
    const Case cases[] = {
        {"a refusal", refusing.url(), "the message gateway answered HTTP 500"},
        // A port nothing listens on: the refusing gateway's, once it is gone, is not known here.
        {"no gateway", "http://127.0.0.1:1/v1/send", "the message gateway could not be reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        GatewaySender sender(c.url, "k3y-of-the-shop", [&](const std::string& line) { log.push_back(line); });
        const std::expected<void, std::string> sent = sender.send(bill());
        ASSERT_FALSE(sent);
        // A search and not an equality, because the sender adds the HTTP library's own reason in
        // brackets when it cannot connect.
        EXPECT_NE(sent.error().find(c.error), std::string::npos) << sent.error();
        ASSERT_EQ(log.size(), 1u);
        // Neither the key nor the bill's text may appear; the sender builds this line from logLine
        // and the error alone.
        EXPECT_EQ(log[0].find("k3y"), std::string::npos) << log[0];
        EXPECT_EQ(log[0].find("Rs. 450"), std::string::npos) << log[0];
    }
}

// Each address fails for its own reason: a scheme other than http or https, no "://" at all, and
// no host after it. The constructor throws, so a bad address shows up before any message is sent.
TEST(GatewaySenderTest, AnAddressThatIsNoWebAddressIsRefusedAtTheStart) {
    for (const char* url : {"ftp://sms.example.in/send", "sms.example.in", "https://"}) {
        SCOPED_TRACE(url);
        EXPECT_THROW(GatewaySender(url, "key", [](const std::string&) {}), std::invalid_argument);
    }
}

}  // namespace
}  // namespace morvane::server
