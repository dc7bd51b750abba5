/*
 * Turns the command line and an optional configuration file into one ServerCommand, or a message
 * saying what is wrong. Both sources go through the same table of settings, whose setters write
 * into a Reading. ServerCommand::parse first collects the options, then applies the file, then the
 * options over it, and only then works out the database and checks the settings against each
 * other. That order is what lets the command line win and lets the default database follow the
 * final data folder. Errors travel up as text, and the first one ends the parse.
 */
#include "server/config/server_config.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "server/http/client_address.h"

namespace morvane::server {

// The defaults and ranges in this text are written by hand: 8470, 16 and 256 repeat ServerConfig's
// initial values, and 1 to 512 repeats the bounds in the "threads" setter. A change in one place
// needs the other.
const char* const kServerUsage =
    "usage: morvane-server [OPTION...]                serve the shop's counters\n"
    "       morvane-server [OPTION...] backup FILE    copy the database, while it serves, into FILE\n"
    "       morvane-server [OPTION...] restore FILE   put a backup back (the server stopped)\n"
    "\n"
    "  --config FILE             read the settings of FILE first (lines \"name = value\", # comments);\n"
    "                            options given here win over it\n"
    "  --listen ADDRESS          the address the counters reach it by (default 127.0.0.1)\n"
    "  --port N                  0 lets the system choose (default 8470)\n"
    "  --data-folder DIR         its own files (default ~/.local/share/MorvanePOS/back-office)\n"
    "  --database URL            sqlite:FILE or postgresql://... (default sqlite:DIR/server.sqlite)\n"
    "  --threads N               calls answered at once, 1 to 512 (default 16)\n"
    "  --tls-certificate FILE    PEM certificate (chain) and\n"
    "  --tls-key FILE            its PEM private key; without both it makes a self-signed pair\n"
    "                            in the data folder at its first start and prints its fingerprint\n"
    "  --plain-http              no TLS, on a loopback address only\n"
    "  --log-file FILE           append its lines to FILE (default standard output: the journal)\n"
    "  --min-free-disk-mb N      refuse to save while the data folder's disk has less (default 256)\n"
    "  --trusted-proxies LIST    the load balancers' or reverse proxies' addresses (comma-separated)\n"
    "                            whose X-Forwarded-For names the client that sign-in limits count\n"
    "  --new-password            give the password sign-in a new password at this start\n"
    "  --send-command PROGRAM    send OTP texts and WhatsApp bills by running PROGRAM (its full path)\n"
    "                            with the number and the text, never through a shell, or\n"
    "  --send-gateway URL        through an HTTP message gateway, with\n"
    "  --send-gateway-key-file FILE  the file holding its key; by default they are printed\n"
    "  --help, --version\n"
    "\n"
    "In the file each option is written without its dashes, with _ for -: \"tls_key = /etc/...\",\n"
    "\"plain_http = yes\".";

namespace {

// Takes a whole decimal number within low and high, both included. from_chars skips no blanks and
// accepts no "+", and it stops at the first character that does not fit, so the end is compared
// too: "12ab" would otherwise pass as 12. Empty text and overflow come back as errors.
std::optional<long> numberOf(const std::string& text, long low, long high) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// Nothing for any other word, "Yes" with a capital included, so that a typing error is reported
// and not taken for no.
std::optional<bool> yesOrNo(const std::string& text) {
    if (text == "yes" || text == "true" || text == "on" || text == "1") return true;
    if (text == "no" || text == "false" || text == "off" || text == "0") return false;
    return std::nullopt;
}

std::string trimmed(const std::string& text) {
    const std::size_t from = text.find_first_not_of(" \t\r");
    // Without this, text of blanks alone would reach substr with npos as its start, which throws.
    if (from == std::string::npos) return {};
    // For " port " the first kept character is at 1 and the last at 4, so 4 - 1 + 1 = 4 characters
    // are taken.
    return text.substr(from, text.find_last_not_of(" \t\r") - from + 1);
}

// The settings as they are read, before the database's default can be known.
struct Reading {
    // Its database field stays unset until the end of the parse; the setter fills the optional
    // below instead.
    ServerConfig config;
    // Unset means the default in the data folder. "--database=" sets it to empty text, which is
    // refused and does not fall back to that default.
    std::optional<std::string> database;
};

using Setter = std::function<std::optional<std::string>(Reading&, const std::string&)>;

// One row of the table. A setter returns nothing on success, or a message beginning with the bare
// setting name, to which the caller adds "--" for an option or "file:line: " for a line of the
// file.
struct Setting {
    const char* name;  // the command line's spelling without "--"; the file writes "-" as "_"
    bool flag;         // takes no value on the command line
    Setter set;
};

// Shared by the settings that must name a path; an empty value is an error and leaves the path as
// it was.
std::optional<std::string> pathInto(std::filesystem::path& path, const std::string& name, const std::string& value) {
    if (value.empty()) return name + " needs a file";
    path = value;
    return std::nullopt;
}

// Built once, at the first call, and never changed after, so the Setting pointers that
// settingNamed hands out stay valid while parse holds them.
const std::vector<Setting>& settings() {
    static const std::vector<Setting> table = {
        {"listen", false,
         [](Reading& r, const std::string& v) -> std::optional<std::string> {
             if (v.empty()) return "listen needs an address";
             r.config.listenAddress = v;
             return std::nullopt;
         }},
        {"port", false,
         [](Reading& r, const std::string& v) -> std::optional<std::string> {
             // 0 is let through on purpose: it asks the system to choose a free port.
             const std::optional<long> port = numberOf(v, 0, 65535);
             if (!port) return "port takes a number from 0 to 65535, not \"" + v + "\"";
             r.config.port = static_cast<int>(*port);
             return std::nullopt;
         }},
        {"threads", false,
         [](Reading& r, const std::string& v) -> std::optional<std::string> {
             const std::optional<long> threads = numberOf(v, 1, 512);
             if (!threads) return "threads takes a number from 1 to 512, not \"" + v + "\"";
             r.config.threads = static_cast<std::size_t>(*threads);
             return std::nullopt;
         }},
        {"database", false,
         [](Reading& r, const std::string& v) -> std::optional<std::string> {
             r.database = v;
             return std::nullopt;
         }},
        {"data-folder", false,
         [](Reading& r, const std::string& v) { return pathInto(r.config.dataFolder, "data-folder", v); }},
        {"tls-certificate", false,
         [](Reading& r, const std::string& v) { return pathInto(r.config.tlsCertificate, "tls-certificate", v); }},
        {"tls-key", false, [](Reading& r, const std::string& v) { return pathInto(r.config.tlsKey, "tls-key", v); }},
        {"log-file", false, [](Reading& r, const std::string& v) { return pathInto(r.config.logFile, "log-file", v); }},
        {"min-free-disk-mb", false,
         [](Reading& r, const std::string& v) -> std::optional<std::string> {
             // The upper bound of 2^40 megabytes is 2^60 bytes, so the amount still fits in 64
             // bits when counted in bytes.
             const std::optional<long> megabytes = numberOf(v, 0, 1L << 40);
             if (!megabytes) return "min-free-disk-mb takes a number of megabytes, not \"" + v + "\"";
             r.config.minFreeDiskMb = static_cast<std::uint64_t>(*megabytes);
             return std::nullopt;
         }},
        {"send-command", false,
         [](Reading& r, const std::string& v) -> std::optional<std::string> {
             // Naming a program also selects this kind of sender, even when the value is empty;
             // checked() then refuses the empty command, as it does not begin with "/".
             r.config.sender.kind = MessageSenderConfig::Kind::command;
             r.config.sender.command = v;
             return std::nullopt;
         }},
        {"send-gateway", false,
         [](Reading& r, const std::string& v) -> std::optional<std::string> {
             r.config.sender.kind = MessageSenderConfig::Kind::gateway;
             r.config.sender.gatewayUrl = v;
             return std::nullopt;
         }},
        {"send-gateway-key-file", false,
         [](Reading& r, const std::string& v) -> std::optional<std::string> {
             // Leaves the kind alone: a key file without a gateway address does not choose the
             // gateway.
             r.config.sender.gatewayKeyFile = v;
             return std::nullopt;
         }},
        {"trusted-proxies", false,
         [](Reading& r, const std::string& v) -> std::optional<std::string> {
             // A later list replaces an earlier one and is not added to it, so an option overrides
             // the file's list, and an empty value leaves no proxy at all.
             r.config.trustedProxies.clear();
             std::string list = v;
             // Commas become blanks, so commas, blanks or both may separate addresses, and doubled
             // separators make no empty entry.
             std::replace(list.begin(), list.end(), ',', ' ');
             std::istringstream words(list);
             for (std::string word; words >> word;) {
                 const std::optional<std::string> address = canonicalAddress(word);
                 if (!address) return "trusted-proxies takes IP addresses, not \"" + word + "\"";
                 // Stored in the canonical spelling, not as typed, so one address written in two
                 // ways ends up as the same text.
                 r.config.trustedProxies.push_back(*address);
             }
             return std::nullopt;
         }},
        {"plain-http", true,
         [](Reading& r, const std::string& v) -> std::optional<std::string> {
             // A bare flag arrives here as "yes". "--plain-http=no" also works, which lets the
             // command line undo a "plain_http = yes" in the file.
             const std::optional<bool> on = yesOrNo(v);
             if (!on) return "plain-http takes yes or no, not \"" + v + "\"";
             r.config.plainHttp = *on;
             return std::nullopt;
         }},
        {"new-password", true,
         [](Reading& r, const std::string& v) -> std::optional<std::string> {
             const std::optional<bool> on = yesOrNo(v);
             if (!on) return "new-password takes yes or no, not \"" + v + "\"";
             r.config.newPassword = *on;
             return std::nullopt;
         }},
    };
    return table;
}

// Expects the spelling with dashes and gives null for a name not in the table. "config" is not in
// it: parse handles that option itself, and a file that names it is told the setting is unknown.
const Setting* settingNamed(const std::string& name) {
    for (const Setting& setting : settings())
        if (name == setting.name) return &setting;
    return nullptr;
}

// Applies the lines in order, so a setting written twice keeps its last value. It stops at the
// first bad line, with the lines before it already applied to `reading`; parse drops the reading
// then.
std::optional<std::string> readFile(const std::filesystem::path& file, Reading& reading) {
    std::ifstream in(file);
    if (!in) return "cannot read the configuration file " + file.string();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = file.string() + ":" + std::to_string(number) + ": ";
        // A # starts a comment wherever it stands, so a value cannot contain one. With no # found,
        // npos makes substr keep the whole line.
        const std::string content = trimmed(line.substr(0, line.find('#')));
        if (content.empty()) continue;
        const std::size_t equals = content.find('=');
        if (equals == std::string::npos) return where + "a setting is written \"name = value\"";
        std::string name = trimmed(content.substr(0, equals));
        std::replace(name.begin(), name.end(), '_', '-');
        const Setting* setting = settingNamed(name);
        // new-password is meant for one start; kept in a file, it would change the password at
        // every start. The message shows the name as the file spells it, before "_" became "-".
        if (!setting || name == "new-password") return where + "unknown setting " + trimmed(content.substr(0, equals));
        if (const std::optional<std::string> error = setting->set(reading, trimmed(content.substr(equals + 1))))
            return where + *error;
    }
    return std::nullopt;
}

// Holds the rules between settings, which no setter can judge alone, since one half may come from
// the file and the other from the command line. It must therefore run after both have been
// applied.
std::optional<std::string> checked(const ServerConfig& config) {
    if (config.plainHttp && !isLoopbackAddress(config.listenAddress))
        return "plain HTTP is served on a loopback address only, not on " + config.listenAddress +
               ": the counters' sign-in would cross the network in the clear; leave plain-http off and "
               "give the server a certificate, or let it make one";
    const MessageSenderConfig& sender = config.sender;
    // Compares the two texts and not the kind, because the kind remembers only the sender named
    // last.
    if (!sender.command.empty() && !sender.gatewayUrl.empty())
        return "--send-command and --send-gateway name two senders: keep one";
    if (sender.kind == MessageSenderConfig::Kind::command && !sender.command.starts_with('/'))
        return "--send-command takes the program's full path, not \"" + sender.command + "\"";
    if (sender.kind == MessageSenderConfig::Kind::gateway && !sender.gatewayUrl.starts_with("https://") &&
        !sender.gatewayUrl.starts_with("http://"))
        return "--send-gateway takes an http:// or https:// address, not \"" + sender.gatewayUrl + "\"";
    if (sender.kind == MessageSenderConfig::Kind::gateway && sender.gatewayKeyFile.empty())
        return "--send-gateway needs --send-gateway-key-file, the file holding its key";
    // The two differ in emptiness exactly when one is given without the other.
    if (config.tlsCertificate.empty() != config.tlsKey.empty())
        return "tls-certificate and tls-key are given together, or neither (a self-signed pair is then made)";
    return std::nullopt;
}

}  // namespace

// Resolves no names: apart from "localhost", anything that is not a literal address counts as not
// loopback, even if it would resolve to this computer.
bool isLoopbackAddress(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Collects first and applies later: the loop only sorts the arguments, and no setter runs until
// the configuration file has been read. This is why "--config" may stand after the options that
// override it.
std::expected<ServerCommand, std::string> ServerCommand::parse(const std::vector<std::string>& arguments,
                                                               const std::filesystem::path& defaultDataFolder) {
    ServerCommand command;
    Reading reading;
    reading.config.dataFolder = defaultDataFolder;

    // Split into named options and words, values attached; the file is read before any option.
    std::vector<std::pair<const Setting*, std::string>> options;
    std::vector<std::string> words;
    std::optional<std::filesystem::path> configFile;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Returns before any value is checked or file read, so "--port=abc --help" still shows the
        // help. An unknown option standing earlier is reported instead, as the loop meets it
        // first.
        if (argument == "--help" || argument == "-h") return ServerCommand{.action = Action::help, .file = {}, .config = {}};
        if (argument == "--version") return ServerCommand{.action = Action::version, .file = {}, .config = {}};
        if (!argument.starts_with("--")) {
            words.push_back(argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        // For "--port=9000" the "=" is at 6, so 6 - 2 = 4 characters from position 2 give "port".
        const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const Setting* setting = settingNamed(name);
        if (!setting && name != "config") return std::unexpected(std::string("unknown option --").append(name));
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (setting && setting->flag) {
            value = "yes";
        } else {
            // The next argument is taken as the value whatever it looks like, even when it begins
            // with "--", and the index moves past it so it is not read again.
            if (i + 1 >= arguments.size()) return std::unexpected(std::string("--").append(name).append(" needs a value"));
            value = arguments[++i];
        }
        // With several "--config" options only the last file is read.
        if (name == "config")
            configFile = value;
        else
            options.emplace_back(setting, value);
    }
    if (configFile)
        if (const std::optional<std::string> error = readFile(*configFile, reading)) return std::unexpected(*error);
    // Applied in the order given, so the last of two equal options wins.
    for (const auto& [setting, value] : options)
        if (const std::optional<std::string> error = setting->set(reading, value)) return std::unexpected(std::string("--").append(*error));

    if (!words.empty()) {
        const std::string& verb = words.front();
        // Only a verb with exactly one file passes. A lone "backup" is told what it lacks; "backup
        // a b" and other words are reported as unexpected.
        if ((verb != "backup" && verb != "restore") || words.size() != 2)
            return std::unexpected(words.size() == 1 && (verb == "backup" || verb == "restore")
                                       ? verb + " needs the backup's file"
                                       : "unexpected \"" + verb + "\"");
        command.action = verb == "backup" ? Action::backup : Action::restore;
        command.file = words[1];
    }

    // Has to wait until the file and the options are applied: with the data folder set to
    // /var/lib/morvane-server by either, the default becomes
    // sqlite:/var/lib/morvane-server/server.sqlite.
    const std::string database = reading.database.value_or("sqlite:" + (reading.config.dataFolder / "server.sqlite").string());
    const std::optional<DatabaseUrl> url = DatabaseUrl::parse(database);
    if (!url) return std::unexpected("database takes sqlite:FILE or a postgresql:// URL, not \"" + database + "\"");
    reading.config.database = *url;
    // Runs for backup and restore as well, so settings that would stop the server from starting
    // stop these too.
    if (const std::optional<std::string> error = checked(reading.config)) return std::unexpected(*error);
    command.config = std::move(reading.config);
    return command;
}

}  // namespace morvane::server
