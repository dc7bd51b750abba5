// A sender that posts each message to an HTTP message gateway, with the gateway's key as a bearer
// token: {"channel", "to", "text"} and, with a picture, "attachment_name", "attachment_type" and
// "attachment_base64". A 2xx answer means the gateway took it.
#pragma once

#include <functional>
#include <string>

#include "server/messaging/message_sender.h"

namespace morvane::server {

class GatewaySender final : public MessageSender {
public:
    // Throws std::invalid_argument when `url` is no http:// or https:// address.
    GatewaySender(const std::string& url, std::string key, std::function<void(const std::string&)> log);
    std::expected<void, std::string> send(const OutgoingMessage& message) override;

private:
    std::expected<void, std::string> post(const OutgoingMessage& message) const;

    std::string m_origin;  // "https://sms.example.in:8443"
    std::string m_path;    // "/send"
    std::string m_key;
    std::function<void(const std::string&)> m_log;
};

}  // namespace morvane::server
