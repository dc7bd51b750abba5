/*
 * Runs a real server on the loopback interface for each way a handler can throw, and checks the
 * status, the code and the logged line that come out. The call goes through an HTTP client, so
 * routing and the turning of exceptions into replies are both exercised.
 */
#include "server/http/api_server.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <thread>

#include "server/storage/sql_value.h"

namespace morvane::server {
namespace {

// A failure of the database is told for what it is, and never as a success.
TEST(ApiServerTest, AFailureOfTheDatabaseIsAnsweredForWhatItIs) {
    struct Case {
        const char* name;
        std::function<ApiReply(const ApiCall&)> handler;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"a full disk", [](const ApiCall&) -> ApiReply { throw SqlError(SqlError::Kind::full, "database or disk is full"); }, 507,
         "DISK_FULL"},
        {"a database gone", [](const ApiCall&) -> ApiReply { throw SqlError(SqlError::Kind::other, "server closed the connection"); },
         503, "NOT_SAVED"},
        {"a fault of the server", [](const ApiCall&) -> ApiReply { throw std::out_of_range("map::at"); }, 500, "SERVER_ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiServer server(ApiServer::Limits{.threads = 2});
        std::vector<std::string> logged;
        server.logErrorsTo([&logged](const std::string& line) { logged.push_back(line); });
        server.on("POST", "/api/sync_push", c.handler);
        // Binding comes before the serving thread starts, so the client knows the port chosen by
        // the system and its connection can wait in the listen queue until serving begins.
        const int port = server.bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        std::thread serving([&server] { server.serve(); });
        httplib::Client client("127.0.0.1", port);
        const auto reply = client.Post("/api/sync_push", "{}", "application/json");
        // The server is stopped and its thread joined before the next ASSERT: a failed ASSERT
        // returns at once, and destroying a thread still joinable ends the whole program. The join
        // also means nothing writes to the log lines while they are read.
        server.stop();
        serving.join();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        const Json body = Json::parse(reply->body);
        EXPECT_EQ(body["ok"], false);
        EXPECT_EQ(body["code"], c.code);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("POST /api/sync_push"), std::string::npos);
    }
}

}  // namespace
}  // namespace morvane::server
