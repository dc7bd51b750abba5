#include "server/config/server_config.h"

#include <algorithm>
#include <charconv>

namespace morvane::server {

namespace {

std::optional<long> numberOf(const std::string& text, long low, long high) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::expected<ServerConfig, std::string> ServerConfig::fromArguments(const std::vector<std::string>& arguments,
                                                                     const std::string& defaultDatabase) {
    ServerConfig config;
    std::string database = "sqlite:" + defaultDatabase;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        const bool flag = name == "--new-password";
        static constexpr std::string_view kValued[] = {"--listen",       "--port",         "--threads",
                                                       "--database",     "--send-command", "--send-gateway",
                                                       "--send-gateway-key-file"};
        const std::string bare = name.substr(0, name.find('='));
        if (!flag && std::find(std::begin(kValued), std::end(kValued), bare) == std::end(kValued))
            return std::unexpected("unknown option " + bare);
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        } else if (!flag) {
            if (i + 1 >= arguments.size()) return std::unexpected(name + " needs a value");
            value = arguments[++i];
        }
        if (name == "--new-password") {
            config.newPassword = true;
        } else if (name == "--listen") {
            if (value.empty()) return std::unexpected(std::string("--listen needs an address"));
            config.listenAddress = value;
        } else if (name == "--port") {
            const std::optional<long> port = numberOf(value, 0, 65535);
            if (!port) return std::unexpected("--port takes a number from 0 to 65535, not \"" + value + "\"");
            config.port = static_cast<int>(*port);
        } else if (name == "--threads") {
            const std::optional<long> threads = numberOf(value, 1, 512);
            if (!threads) return std::unexpected("--threads takes a number from 1 to 512, not \"" + value + "\"");
            config.threads = static_cast<std::size_t>(*threads);
        } else if (name == "--database") {
            database = value;
        } else if (name == "--send-command") {
            config.sender.kind = MessageSenderConfig::Kind::command;
            config.sender.command = value;
        } else if (name == "--send-gateway") {
            config.sender.kind = MessageSenderConfig::Kind::gateway;
            config.sender.gatewayUrl = value;
        } else if (name == "--send-gateway-key-file") {
            config.sender.gatewayKeyFile = value;
        }
    }
    if (!config.sender.command.empty() && !config.sender.gatewayUrl.empty())
        return std::unexpected(std::string("--send-command and --send-gateway name two senders: keep one"));
    if (config.sender.kind == MessageSenderConfig::Kind::command && !config.sender.command.starts_with('/'))
        return std::unexpected("--send-command takes the program's full path, not \"" + config.sender.command + "\"");
    if (config.sender.kind == MessageSenderConfig::Kind::gateway &&
        !config.sender.gatewayUrl.starts_with("https://") && !config.sender.gatewayUrl.starts_with("http://"))
        return std::unexpected("--send-gateway takes an http:// or https:// address, not \"" + config.sender.gatewayUrl + "\"");
    if (config.sender.kind == MessageSenderConfig::Kind::gateway && config.sender.gatewayKeyFile.empty())
        return std::unexpected(std::string("--send-gateway needs --send-gateway-key-file, the file holding its key"));
    const std::optional<DatabaseUrl> url = DatabaseUrl::parse(database);
    if (!url) return std::unexpected("--database takes sqlite:FILE or a postgresql:// URL, not \"" + database + "\"");
    config.database = *url;
    return config;
}

}  // namespace morvane::server
