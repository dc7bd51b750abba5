/*
 * Checks how command lines and configuration files become a ServerCommand, and which message each
 * wrong input earns. Nearly every test goes through parsed(), which calls ServerCommand::parse
 * with a fixed data folder, so no result depends on the home folder of whoever runs it. Tests that
 * need a file write one with ConfigFile and pass its path to "--config". The last test turns to
 * DatabaseUrl::parse on its own.
 */
#include "server/config/server_config.h"
#include "tests/support/build_folder_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace morvane::server {
namespace {

// No test creates this folder; it only shows up in the paths derived from it.
const std::filesystem::path kData = "/data/back-office";

std::expected<ServerCommand, std::string> parsed(const std::vector<std::string>& arguments) {
    return ServerCommand::parse(arguments, kData);
}

// A configuration file of one test's own.
class ConfigFile {
public:
    explicit ConfigFile(const std::string& text) {
        char pattern[] = "/tmp/morvane-server-config-XXXXXX";
        // mkstemp replaces the X's in `pattern` with a unique ending and creates the file, so
        // tests running side by side do not share one. Its descriptor is not needed, as the text
        // is written through a stream.
        const int fd = mkstemp(pattern);
        close(fd);
        m_path = pattern;
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed to disk before a test parses the file.
        std::ofstream(m_path) << text;
    }
    // The file lasts as long as the object, so a test keeps it in a local variable until it has
    // parsed.
    ~ConfigFile() { std::filesystem::remove(m_path); }
    std::string path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

TEST(ServerConfigTest, WithoutArgumentsItServesTlsOnLoopbackFromItsDataFolder) {
    const auto command = parsed({});
    // The message after << is evaluated only when the assertion fails, which matters here: error()
    // may be called only on a result that holds no value.
    ASSERT_TRUE(command) << command.error();
    EXPECT_EQ(command->action, ServerCommand::Action::serve);
    const ServerConfig& config = command->config;
    EXPECT_EQ(config.listenAddress, "127.0.0.1");
    EXPECT_EQ(config.port, 8470);
    EXPECT_EQ(config.database.dialect, SqlDialect::sqlite);
    // The target is the path without its "sqlite:" prefix.
    EXPECT_EQ(config.database.target, "/data/back-office/server.sqlite");
    EXPECT_FALSE(config.plainHttp);
    EXPECT_TRUE(config.usesMadeCertificate());
    EXPECT_EQ(config.certificatePath(), kData / "server.crt");
    EXPECT_EQ(config.keyPath(), kData / "server.key");
    EXPECT_TRUE(config.logFile.empty());
    EXPECT_EQ(config.minFreeDiskMb, 256u);
    EXPECT_FALSE(config.newPassword);
}

TEST(ServerConfigTest, ReadsEveryOptionInBothSpellings) {
    // Mixes "--name=value" with "--name value". "--new-password" stands bare before another option
    // to show that a flag does not take the next argument as its value.
    const auto command = parsed({"--listen=0.0.0.0", "--port", "9000", "--database", "postgresql://shop@db.local/pos",
                                 "--threads=4", "--new-password", "--tls-certificate=/etc/m/s.crt", "--tls-key", "/etc/m/s.key",
                                 "--log-file=/var/log/m.log", "--min-free-disk-mb", "1024", "--data-folder=/srv/m"});
    ASSERT_TRUE(command) << command.error();
    const ServerConfig& config = command->config;
    EXPECT_EQ(config.listenAddress, "0.0.0.0");
    EXPECT_EQ(config.port, 9000);
    EXPECT_EQ(config.database.dialect, SqlDialect::postgres);
    EXPECT_EQ(config.database.target, "postgresql://shop@db.local/pos");
    EXPECT_EQ(config.threads, 4u);
    EXPECT_TRUE(config.newPassword);
    EXPECT_FALSE(config.usesMadeCertificate());
    EXPECT_EQ(config.certificatePath(), "/etc/m/s.crt");
    EXPECT_EQ(config.keyPath(), "/etc/m/s.key");
    EXPECT_EQ(config.logFile, "/var/log/m.log");
    EXPECT_EQ(config.minFreeDiskMb, 1024u);
    EXPECT_EQ(config.dataFolder, "/srv/m");
}

TEST(ServerConfigTest, TheFileIsReadFirstAndTheCommandLineWinsOverIt) {
    // Also covers a comment after a value, "=" without blanks around it, an empty line and names
    // written with "_".
    const ConfigFile file(
        "# the shop's server\n"
        "listen = 192.168.1.10   # the shop's network\n"
        "port=8471\n"
        "\n"
        "data_folder = /var/lib/morvane-server\n"
        "min_free_disk_mb = 64\n");
    // The port option stands before "--config" and still wins, 9443 over the file's 8471.
    const auto command = parsed({"--port=9443", "--config", file.path()});
    ASSERT_TRUE(command) << command.error();
    EXPECT_EQ(command->config.listenAddress, "192.168.1.10");
    EXPECT_EQ(command->config.port, 9443);
    EXPECT_EQ(command->config.minFreeDiskMb, 64u);
    // Neither source names a database or a certificate, so both defaults must follow the data
    // folder the file sets, not kData.
    EXPECT_EQ(command->config.database.target, "/var/lib/morvane-server/server.sqlite");
    EXPECT_EQ(command->config.certificatePath(), "/var/lib/morvane-server/server.crt");
}

TEST(ServerConfigTest, TheExampleInTheRepositoryIsAConfigurationItReads) {
    // Keeps the example in step with the table of settings: a name the table no longer has would
    // be refused here as unknown.
    const auto command = parsed({"--config", test::buildFolderPath(MORVANE_SERVER_CONFIG_EXAMPLE)});
    ASSERT_TRUE(command) << command.error();
    EXPECT_EQ(command->config.listenAddress, "127.0.0.1");
    EXPECT_EQ(command->config.dataFolder, "/var/lib/morvane-server");
    EXPECT_FALSE(command->config.plainHttp);
}

TEST(ServerConfigTest, TrustedProxiesAreReadAsAddressesWrittenOneWay) {
    // The separators are a comma with a blank, two blanks, and a bare comma.
    const ConfigFile file("trusted_proxies = 10.0.0.5, 10.0.0.6  ::FFFF:10.0.0.7,2001:DB8::0:1\n");
    const auto command = parsed({"--config", file.path()});
    ASSERT_TRUE(command) << command.error();
    EXPECT_EQ(command->config.trustedProxies, (std::vector<std::string>{"10.0.0.5", "10.0.0.6", "10.0.0.7", "2001:db8::1"}));
    EXPECT_TRUE(parsed({})->config.trustedProxies.empty()) << "no proxy is trusted unless named";
    // An empty option is a value like any other: it replaces the file's four addresses with none.
    const auto cleared = parsed({"--config", file.path(), "--trusted-proxies="});
    ASSERT_TRUE(cleared) << cleared.error();
    EXPECT_TRUE(cleared->config.trustedProxies.empty());
}

TEST(ServerConfigTest, TellsTheBackupAndRestoreCommandsAndHelpAndVersion) {
    struct Case {
        std::vector<std::string> arguments;
        ServerCommand::Action action;
        const char* file;
    };
    // An option may stand before the verb, and "--help" wins whatever else is asked. Help and
    // version leave the file empty.
    const Case cases[] = {
        {{"backup", "/backups/shop.db"}, ServerCommand::Action::backup, "/backups/shop.db"},
        {{"--database=sqlite:/s.db", "restore", "/backups/shop.db"}, ServerCommand::Action::restore, "/backups/shop.db"},
        {{"--port=1", "--help"}, ServerCommand::Action::help, ""},
        {{"--version"}, ServerCommand::Action::version, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const auto command = parsed(c.arguments);
        // An ASSERT leaves the whole test, so after a failure the remaining cases are not run; the
        // trace names the first argument of the one that failed.
        ASSERT_TRUE(command) << command.error();
        EXPECT_EQ(command->action, c.action);
        EXPECT_EQ(command->file, c.file);
    }
}

TEST(ServerConfigTest, RefusesWhatItCannotReadSayingWhere) {
    const ConfigFile badLine("port = 8470\nlisten\n");
    const ConfigFile unknown("# fine\nverbose = yes\n");
    const ConfigFile badValue("\n\nplain_http = perhaps\n");
    struct Case {
        std::vector<std::string> arguments;
        // A std::string and not a const char*, because the messages about files begin with a path
        // known only at run time.
        std::string error;
    };
    // Option errors begin with "--" and file errors with the path and line, though the same
    // setters write the rest. "--port" alone lacks its value, while "--database=" has an empty one
    // and is refused later, as a database.
    const Case cases[] = {
        {{"--port", "70000"}, "--port takes a number"},
        {{"--port=12ab"}, "--port takes a number"},
        {{"--port"}, "--port needs a value"},
        {{"--threads=0"}, "--threads takes a number"},
        {{"--database="}, "database takes"},
        {{"--database=sqlite:"}, "database takes"},
        {{"--verbose"}, "unknown option --verbose"},
        {{"--tls-certificate=/a.crt"}, "tls-certificate and tls-key are given together"},
        {{"backup"}, "backup needs the backup's file"},
        {{"serve"}, "unexpected \"serve\""},
        {{"--config=/nonexistent/morvane.conf"}, "cannot read the configuration file /nonexistent/morvane.conf"},
        {{"--config", badLine.path()}, badLine.path() + ":2: a setting is written \"name = value\""},
        {{"--config", unknown.path()}, unknown.path() + ":2: unknown setting verbose"},
        {{"--config", badValue.path()}, badValue.path() + ":3: plain-http takes yes or no"},
        {{"--send-command=send-sms"}, "--send-command takes the program's full path"},
        {{"--send-gateway=sms.example.in", "--send-gateway-key-file=/etc/k"}, "--send-gateway takes an http://"},
        {{"--send-gateway=https://sms.example.in/send"}, "--send-gateway needs --send-gateway-key-file"},
        {{"--send-command=/bin/send", "--send-gateway=https://sms.example.in"}, "name two senders"},
        {{"--trusted-proxies=10.0.0.5,lb.local"}, "--trusted-proxies takes IP addresses, not \"lb.local\""},
        {{"--trusted-proxies=10.0.0.0/8"}, "--trusted-proxies takes IP addresses, not \"10.0.0.0/8\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const auto command = parsed(c.arguments);
        ASSERT_FALSE(command);
        // Looks for a part of the message, so a case gives only the words that tell its error from
        // the others.
        EXPECT_NE(command.error().find(c.error), std::string::npos) << command.error();
    }
}

// Plain HTTP would carry the counters' passwords and tokens across the shop's network in the clear.
TEST(ServerConfigTest, PlainHttpIsServedOnALoopbackAddressOnly) {
    struct Case {
        const char* listen;
        bool taken;
    };
    const Case cases[] = {
        {"127.0.0.1", true}, {"127.0.0.2", true}, {"::1", true},        {"localhost", true},
        {"0.0.0.0", false},  {"::", false},       {"192.168.1.10", false}, {"128.0.0.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listen);
        const auto command = parsed({"--plain-http", std::string("--listen=") + c.listen});
        EXPECT_EQ(command.has_value(), c.taken);
        // error() may be read only for the refused cases, where the result holds no value.
        if (!c.taken) {
            EXPECT_NE(command.error().find("plain HTTP is served on a loopback address only"), std::string::npos);
        }
    }
}

TEST(ServerConfigTest, NamesTheSenderOfTextsPrintingThemWhenNoneIsNamed) {
    // With no sender named, the kind keeps the default of MessageSenderConfig.
    const auto printed = parsed({});
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->config.sender.kind, MessageSenderConfig::Kind::console);
    const auto command = parsed({"--send-command", "/usr/local/bin/send-sms"});
    ASSERT_TRUE(command) << command.error();
    EXPECT_EQ(command->config.sender.kind, MessageSenderConfig::Kind::command);
    EXPECT_EQ(command->config.sender.command, "/usr/local/bin/send-sms");
    // The gateway needs both lines: with the address alone, the parse fails for want of a key
    // file.
    const ConfigFile file("send_gateway = https://sms.example.in/v1/send\nsend_gateway_key_file = /etc/morvane/sms.key\n");
    const auto gateway = parsed({"--config", file.path()});
    ASSERT_TRUE(gateway) << gateway.error();
    EXPECT_EQ(gateway->config.sender.kind, MessageSenderConfig::Kind::gateway);
    EXPECT_EQ(gateway->config.sender.gatewayUrl, "https://sms.example.in/v1/send");
    EXPECT_EQ(gateway->config.sender.gatewayKeyFile, "/etc/morvane/sms.key");
}

TEST(DatabaseUrlTest, TellsSqliteFilesFromPostgresUrls) {
    struct Case {
        const char* text;
        SqlDialect dialect;
        const char* target;
    };
    // A text with no scheme is taken as a SQLite file. For SQLite the target loses its prefix,
    // while a PostgreSQL URL is kept whole, under either spelling of its scheme and even with no
    // host.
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
