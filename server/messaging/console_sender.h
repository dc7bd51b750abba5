// The sender of a server without a gateway: it prints each message's console line for whoever
// runs the server, who reads the code out to the shop.
#pragma once

#include <functional>
#include <string>

#include "server/messaging/message_sender.h"

namespace morvane::server {

class ConsoleSender final : public MessageSender {
public:
    explicit ConsoleSender(std::function<void(const std::string&)> say) : m_say(std::move(say)) {}
    std::expected<void, std::string> send(const OutgoingMessage& message) override;

private:
    std::function<void(const std::string&)> m_say;
};

}  // namespace morvane::server
