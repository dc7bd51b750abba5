// What every part of the server's API shares: its database, its clock, the lines it says to
// whoever runs it, the sender of its texts to phones and the sessions it knows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace morvane::server {

class Database;
class HashGate;
class KnownSessions;
class MessageSender;

struct ServerContext {
    Database& database;
    std::function<std::int64_t()> nowMs;  // epoch milliseconds
    std::function<void(const std::string&)> say;
    MessageSender& sender;  // OTP texts and WhatsApp bills
    HashGate& hashing;      // the slow hashes of passwords and PINs that may run at once
    KnownSessions& sessions;  // the sessions calls were signed in by lately, checked again by each
};

}  // namespace morvane::server
