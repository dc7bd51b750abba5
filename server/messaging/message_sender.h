// The one door by which the server's texts leave for a phone: sign-in codes by SMS and bills by
// WhatsApp, through whichever sender the configuration names.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace morvane::server {

struct MessageSenderConfig;

struct OutgoingMessage {
    enum class Channel { sms, whatsapp };
    struct Attachment {
        std::string fileName;     // "Invoice_INV-12.jpg"; only letters, digits, ".", "_" and "-"
        std::string contentType;  // "image/jpeg"
        std::string bytes;
    };

    Channel channel = Channel::sms;
    std::string to;    // the number with its country code: "+919876543210"
    std::string text;  // what the phone shows
    // What the console sender prints in its place, for a shop trying the server without a
    // gateway: "OTP for +91 9876543210: 123456".
    std::string consoleLine;
    // What any log may say of the message: never a code that signs in. "OTP for 98xxxxxx10".
    std::string logLine;
    std::optional<Attachment> attachment;  // a bill's picture
};

// "sms" or "whatsapp", as a sender command and a gateway are told the channel.
const char* channelName(OutgoingMessage::Channel channel);

// Senders are called from many answering threads at once.
class MessageSender {
public:
    virtual ~MessageSender() = default;
    // Hands the message over and returns once it is taken; the error says why it was not, with
    // no secret in it, fit for the log.
    virtual std::expected<void, std::string> send(const OutgoingMessage& message) = 0;
};

// The sender the configuration names; `log` takes one line per message sent or refused. Throws
// std::runtime_error when the configuration names a key file that cannot be read.
std::unique_ptr<MessageSender> makeMessageSender(const MessageSenderConfig& config,
                                                 std::function<void(const std::string&)> log);

}  // namespace morvane::server
