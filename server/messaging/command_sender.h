// A sender that runs a program of the shop's own for each message, with the number and the text
// as its arguments (and the path of the picture, when one goes along) and the channel in
// MORVANE_MESSAGE_CHANNEL. The program is started directly, never through a shell, so nothing in a
// text is ever read as a command; exit status 0 means it took the message.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "server/messaging/message_sender.h"

namespace morvane::server {

class CommandSender final : public MessageSender {
public:
    CommandSender(std::string program, std::function<void(const std::string&)> log,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::expected<void, std::string> send(const OutgoingMessage& message) override;

private:
    std::expected<void, std::string> run(const OutgoingMessage& message, const std::string& picturePath) const;

    std::string m_program;
    std::function<void(const std::string&)> m_log;
    std::chrono::milliseconds m_timeout;  // after this the program is killed and the send failed
};

}  // namespace morvane::server
