#include "server/config/server_config.h"

#include <gtest/gtest.h>

namespace morvane::server {
namespace {

TEST(ServerConfigTest, WithoutArgumentsItListensOnLoopbackAndKeepsTheDefaultSqliteFile) {
    const auto config = ServerConfig::fromArguments({}, "/data/server.sqlite");
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->listenAddress, "127.0.0.1");
    EXPECT_EQ(config->port, 8470);
    EXPECT_EQ(config->database.dialect, SqlDialect::sqlite);
    EXPECT_EQ(config->database.target, "/data/server.sqlite");
    EXPECT_FALSE(config->newPassword);
}

TEST(ServerConfigTest, ReadsEveryOptionInBothSpellings) {
    const auto config = ServerConfig::fromArguments(
        {"--listen=0.0.0.0", "--port", "9000", "--database", "postgresql://shop@db.local/pos", "--threads=4", "--new-password"},
        "/data/server.sqlite");
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->listenAddress, "0.0.0.0");
    EXPECT_EQ(config->port, 9000);
    EXPECT_EQ(config->database.dialect, SqlDialect::postgres);
    EXPECT_EQ(config->database.target, "postgresql://shop@db.local/pos");
    EXPECT_EQ(config->threads, 4u);
    EXPECT_TRUE(config->newPassword);
}

TEST(ServerConfigTest, RefusesWhatItCannotRead) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--port", "70000"}, "--port takes a number"},
        {{"--port=12ab"}, "--port takes a number"},
        {{"--port"}, "--port needs a value"},
        {{"--threads=0"}, "--threads takes a number"},
        {{"--database="}, "--database takes"},
        {{"--database=sqlite:"}, "--database takes"},
        {{"--verbose"}, "unknown option --verbose"},
        {{"--send-command=send-sms"}, "--send-command takes the program's full path"},
        {{"--send-gateway=sms.example.in", "--send-gateway-key-file=/etc/k"}, "--send-gateway takes an http://"},
        {{"--send-gateway=https://sms.example.in/send"}, "--send-gateway needs --send-gateway-key-file"},
        {{"--send-command=/bin/send", "--send-gateway=https://sms.example.in"}, "name two senders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const auto config = ServerConfig::fromArguments(c.arguments, "/data/server.sqlite");
        ASSERT_FALSE(config);
        EXPECT_NE(config.error().find(c.error), std::string::npos) << config.error();
    }
}

TEST(ServerConfigTest, NamesTheSenderOfTextsPrintingThemWhenNoneIsNamed) {
    const auto printed = ServerConfig::fromArguments({}, "/data/server.sqlite");
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->sender.kind, MessageSenderConfig::Kind::console);
    const auto command = ServerConfig::fromArguments({"--send-command", "/usr/local/bin/send-sms"}, "/data/server.sqlite");
    ASSERT_TRUE(command) << command.error();
    EXPECT_EQ(command->sender.kind, MessageSenderConfig::Kind::command);
    EXPECT_EQ(command->sender.command, "/usr/local/bin/send-sms");
    const auto gateway = ServerConfig::fromArguments(
        {"--send-gateway=https://sms.example.in/v1/send", "--send-gateway-key-file", "/etc/morvane/sms.key"}, "/data/server.sqlite");
    ASSERT_TRUE(gateway) << gateway.error();
    EXPECT_EQ(gateway->sender.kind, MessageSenderConfig::Kind::gateway);
    EXPECT_EQ(gateway->sender.gatewayUrl, "https://sms.example.in/v1/send");
    EXPECT_EQ(gateway->sender.gatewayKeyFile, "/etc/morvane/sms.key");
}

TEST(DatabaseUrlTest, TellsSqliteFilesFromPostgresUrls) {
    struct Case {
        const char* text;
        SqlDialect dialect;
        const char* target;
    };
    const Case cases[] = {
        {"sqlite:/var/lib/morvane/shop.sqlite", SqlDialect::sqlite, "/var/lib/morvane/shop.sqlite"},
        {"shop.sqlite", SqlDialect::sqlite, "shop.sqlite"},
        {"postgres://pos@10.0.0.5:5432/chain", SqlDialect::postgres, "postgres://pos@10.0.0.5:5432/chain"},
        {"postgresql:///chain", SqlDialect::postgres, "postgresql:///chain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<DatabaseUrl> url = DatabaseUrl::parse(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->dialect, c.dialect);
        EXPECT_EQ(url->target, c.target);
    }
}

}  // namespace
}  // namespace morvane::server
