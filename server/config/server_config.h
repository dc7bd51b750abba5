// How the server is started: where it listens, which database it keeps, how many calls it
// answers at once.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "server/messaging/sender_config.h"
#include "server/storage/database.h"

namespace morvane::server {

struct ServerConfig {
    // Loopback by default: a shop whose counters are other PCs says "--listen 0.0.0.0" (or the
    // address of the network they share) on purpose.
    std::string listenAddress = "127.0.0.1";
    int port = 8470;
    DatabaseUrl database;
    std::size_t threads = 16;
    bool newPassword = false;  // give the password account a new password at this start
    MessageSenderConfig sender;  // how OTP texts and WhatsApp bills leave

    // From the command line (without the program's name); `defaultDatabase` is the SQLite file
    // used when none is named. The error says what is wrong and how it is written.
    static std::expected<ServerConfig, std::string> fromArguments(const std::vector<std::string>& arguments,
                                                                  const std::string& defaultDatabase);
};

inline constexpr const char* kServerUsage =
    "usage: morvane-server [--listen ADDRESS] [--port N] [--database sqlite:FILE | postgresql://...] "
    "[--threads N] [--new-password] [--send-command PROGRAM | --send-gateway URL --send-gateway-key-file FILE]";

}  // namespace morvane::server
