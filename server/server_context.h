// What every part of the server's API shares: its database, its clock and the lines it says to
// whoever runs it (the codes it would send by text message, where no message gateway is set up).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace morvane::server {

class Database;

struct ServerContext {
    Database& database;
    std::function<std::int64_t()> nowMs;  // epoch milliseconds
    std::function<void(const std::string&)> say;
};

}  // namespace morvane::server
