// A counter on another computer of the shop's network: the server in a network namespace of its
// own on a non-loopback address, with the certificate it made itself; the program's own counter
// (its sync and its trust of the server, through the counter agent) in another, joined by a veth
// pair. The counter is asked once by the fingerprint the server printed, pins it and syncs; a
// certificate changed under it is refused saying both fingerprints, and the owner trusts the
// renewed one only by its fingerprint.
#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "server/process/process_calls.h"
#include "server/testing/counter_agent_process.h"
#include "server/testing/program_calls.h"
#include "server/testing/server_process.h"
#include "server/testing/shop_network.h"
#include "tests/support/build_folder_path.h"

namespace morvane::server::testing {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFingerprintLine = "Its TLS certificate has the SHA-256 fingerprint ";

// "3A:0F:…", as the server printed it at its start.
std::string printedFingerprint(ServerProcess& server) {
    const std::string rest = server.lineStartingWith(kFingerprintLine);
    std::string fingerprint = rest.substr(0, rest.find(' '));
    if (fingerprint.ends_with(':')) fingerprint.pop_back();
    return fingerprint;
}

class CounterAcrossNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef MORVANE_COUNTER_AGENT_PROGRAM
        GTEST_SKIP() << "the counter agent is built with the app only, and this build has no app";
#else
        std::string whyNot;
        m_network = ShopNetwork::make(whyNot);
        if (!m_network) GTEST_SKIP() << whyNot;
        char pattern[] = "/tmp/morvane-network-XXXXXX";
        m_folder = mkdtemp(pattern);
#endif
    }
    void TearDown() override {
        m_counter.reset();
        m_server.reset();
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
    }

    // The server on the shop's network, over the database and certificate its earlier start left.
    void startServer() {
        const std::filesystem::path data = m_folder / "server";
        m_server.emplace(std::vector<std::string>{"--listen=" + std::string(ShopNetwork::kServerAddress), "--port=8470",
                                                  "--data-folder=" + data.string(),
                                                  "--database=sqlite:" + (data / "server.sqlite").string()},
                         std::vector<std::string>{}, ServerProcess::Transport::tls, m_network->onServer());
    }
    // A call of the test's own from the counter's computer; the certificate is the counter's to judge.
    template <class Work>
    void fromCounter(Work work) {
        m_network->fromCounter([&] {
            httplib::Client client(m_server->url());
            client.enable_server_certificate_verification(false);
            work(client);
        });
    }
    void startCounter(const std::string& token, const Json& user) {
#ifdef MORVANE_COUNTER_AGENT_PROGRAM
        m_counter.emplace(m_network->onCounter(), test::buildFolderPath(MORVANE_COUNTER_AGENT_PROGRAM),
                          std::vector<std::string>{(m_folder / "counter").string(), m_server->url(), token, user.dump()});
#endif
    }

    std::unique_ptr<ShopNetwork> m_network;
    std::filesystem::path m_folder;
    std::optional<ServerProcess> m_server;
    std::optional<CounterAgentProcess> m_counter;
};

TEST_F(CounterAcrossNetworkTest, SyncsOverTlsWithThePinnedCertificateAndRefusesAChangedOne) {
    startServer();
    ASSERT_EQ(m_server->url(), "https://" + std::string(ShopNetwork::kServerAddress) + ":8470");
    const std::string first = printedFingerprint(*m_server);
    std::string token;
    Json user;
    fromCounter([&](httplib::Client& client) {
        const auto [username, password] = m_server->passwordSignIn();
        const auto in = client.Post("/api/login", Json{{"username", username}, {"password", password}}.dump(), "application/json");
        ASSERT_TRUE(in && in->status == 200) << (in ? in->body : httplib::to_string(in.error()));
        const Json body = Json::parse(in->body);
        token = body["token"];
        user = body["user"];
    });
    ASSERT_FALSE(token.empty());
    startCounter(token, user);

    // Asked once, by the fingerprint the server printed, and pinned: the next sync asks nothing.
    m_counter->send({{"do", "trust"}, {"fingerprint", first}});
    const Json firstSync = m_counter->send({{"do", "sync"}});
    EXPECT_EQ(firstSync["ok"], true) << firstSync.dump();
    EXPECT_EQ(firstSync["asked"], (Json::array({{{"fingerprint", first}, {"replacing", ""}}})));
    m_counter->send({{"do", "product"}, {"id", "tea"}, {"name", "Tea"}, {"price", 10.0}, {"stock", 20.0}});
    const std::string sold = m_counter->send({{"do", "sale"}, {"items", {{{"id", "tea"}, {"qty", 2.0}}}}})["id"];
    const Json synced = m_counter->send({{"do", "sync"}});
    EXPECT_EQ(synced["ok"], true) << synced.dump();
    EXPECT_FALSE(synced.contains("asked")) << synced.dump();
    fromCounter([&](httplib::Client& client) { EXPECT_EQ(pulledBills(client, token).count(sold), 1u); });

    // The server comes back with another certificate, as one standing between them would show.
    m_server.reset();
    std::filesystem::remove(m_folder / "server" / "server.crt");
    std::filesystem::remove(m_folder / "server" / "server.key");
    startServer();
    const std::string second = printedFingerprint(*m_server);
    ASSERT_NE(second, first);
    const Json refused = m_counter->send({{"do", "sync"}});
    EXPECT_EQ(refused["ok"], false);
    const std::string said = refused["message"];
    EXPECT_TRUE(said.starts_with("Refused: the back-office server at https://10.77.0.1:8470 shows a certificate other "
                                 "than the one this computer trusts for it"))
        << said;
    EXPECT_NE(said.find("trusted: SHA-256 " + first), std::string::npos) << said;
    EXPECT_NE(said.find("shown now: " + second), std::string::npos) << said;
    // The owner was asked with both before, and said no: the fingerprint was not the one trusted.
    EXPECT_EQ(refused["asked"], (Json::array({{{"fingerprint", second}, {"replacing", first}}})));
    const std::string soldMeanwhile = m_counter->send({{"do", "sale"}, {"items", {{{"id", "tea"}, {"qty", 1.0}}}}})["id"];
    fromCounter([&](httplib::Client& client) { EXPECT_EQ(pulledBills(client, token).count(soldMeanwhile), 0u); });

    // The certificate was renewed on purpose: the owner, at the counter's next start, trusts it by
    // the fingerprint the server printed, and the bill sold meanwhile goes up.
    m_counter.reset();
    startCounter(token, user);
    m_counter->send({{"do", "trust"}, {"fingerprint", second}});
    const Json renewed = m_counter->send({{"do", "sync"}});
    EXPECT_EQ(renewed["ok"], true) << renewed.dump();
    EXPECT_EQ(renewed["asked"], (Json::array({{{"fingerprint", second}, {"replacing", first}}})));
    fromCounter([&](httplib::Client& client) { EXPECT_EQ(pulledBills(client, token).count(soldMeanwhile), 1u); });
}

}  // namespace
}  // namespace morvane::server::testing
