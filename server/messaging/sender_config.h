// Which way the server's texts leave: printed for whoever runs it (the default, for a trial), a
// command of the shop's own, or an HTTP message gateway.
#pragma once

#include <string>

namespace morvane::server {

struct MessageSenderConfig {
    enum class Kind { console, command, gateway };
    Kind kind = Kind::console;
    std::string command;     // Kind::command: the program run with the number and the text
    std::string gatewayUrl;  // Kind::gateway: "https://sms.example.in/send"
    // Kind::gateway: a file holding the gateway's key, so the key never shows in a process list.
    std::string gatewayKeyFile;
};

}  // namespace morvane::server
