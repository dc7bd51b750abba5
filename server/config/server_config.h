// How the server is started: where it listens and how (TLS, or plain HTTP on this computer only),
// which database it keeps, where its own files and lines go, and how little disk it writes on.
// Read from one configuration file and the command line, the command line winning.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "server/messaging/sender_config.h"
#include "server/storage/database.h"

namespace morvane::server {

struct ServerConfig {
    // Loopback by default: a shop whose counters are other PCs names the address of the network
    // they share (or 0.0.0.0) on purpose.
    std::string listenAddress = "127.0.0.1";
    int port = 8470;
    // The server's own files: the default SQLite database, the certificate it makes itself.
    std::filesystem::path dataFolder;
    DatabaseUrl database;
    std::size_t threads = 16;
    bool newPassword = false;  // give the password account a new password at this start
    MessageSenderConfig sender;  // how OTP texts and WhatsApp bills leave

    // TLS from these PEM files; when neither is named, server.crt and server.key in the data
    // folder, made (self-signed) at the first start. Plain HTTP only on a loopback address.
    bool plainHttp = false;
    std::filesystem::path tlsCertificate;
    std::filesystem::path tlsKey;

    // The load balancers or reverse proxies in front of this server (canonical IP addresses): a
    // call from one of them counts against the client its X-Forwarded-For names, where otherwise
    // every counter behind it would share the proxy's sign-in limits. No other sender is believed.
    std::vector<std::string> trustedProxies;

    std::filesystem::path logFile;  // empty: standard output, which systemd hands to the journal
    // Calls that write are refused while the data folder's disk has less free than this.
    std::uint64_t minFreeDiskMb = 256;

    bool usesMadeCertificate() const { return !plainHttp && tlsCertificate.empty(); }
    std::filesystem::path certificatePath() const { return tlsCertificate.empty() ? dataFolder / "server.crt" : tlsCertificate; }
    std::filesystem::path keyPath() const { return tlsKey.empty() ? dataFolder / "server.key" : tlsKey; }
};

// What one start of the program is asked to do.
struct ServerCommand {
    enum class Action { serve, backup, restore, help, version };
    Action action = Action::serve;
    std::filesystem::path file;  // the backup written or restored
    ServerConfig config;

    // From the command line (without the program's name): options, "--config FILE" read first
    // wherever it stands, then "backup FILE" or "restore FILE" when given. `defaultDataFolder`
    // serves when neither names one. The error says what is wrong and where.
    static std::expected<ServerCommand, std::string> parse(const std::vector<std::string>& arguments,
                                                           const std::filesystem::path& defaultDataFolder);
};

// 127.0.0.0/8, ::1 and "localhost": what no other computer reaches.
bool isLoopbackAddress(const std::string& host);

extern const char* const kServerUsage;

}  // namespace morvane::server
