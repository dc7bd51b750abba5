/*
 * Builds the sender that the configuration's kind selects and hands it the log function. For a
 * gateway the key is first read from its file, so a missing or empty key file stops construction
 * and not a later send.
 */
#include "server/messaging/message_sender.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "server/messaging/command_sender.h"
#include "server/messaging/console_sender.h"
#include "server/messaging/gateway_sender.h"
#include "server/messaging/sender_config.h"

namespace morvane::server {

namespace {

std::string keyFrom(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // This catches a file that did not open. An empty file passes, because copying nothing sets
    // the fail bit on `text` and not on `in`; the check after the trimming catches it.
    if (!in) throw std::runtime_error("the message gateway's key file " + file + " cannot be read");
    std::string key = text.str();
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) key.pop_back();
    if (key.empty()) throw std::runtime_error("the message gateway's key file " + file + " is empty");
    return key;
}

}  // namespace

const char* channelName(OutgoingMessage::Channel channel) {
    return channel == OutgoingMessage::Channel::whatsapp ? "whatsapp" : "sms";
}

std::unique_ptr<MessageSender> makeMessageSender(const MessageSenderConfig& config,
                                                 std::function<void(const std::string&)> log) {
    // The console case leaves the switch and shares the return at the end, which uses `log` as the
    // function that prints.
    switch (config.kind) {
        case MessageSenderConfig::Kind::command:
            return std::make_unique<CommandSender>(config.command, std::move(log));
        case MessageSenderConfig::Kind::gateway:
            return std::make_unique<GatewaySender>(config.gatewayUrl, keyFrom(config.gatewayKeyFile), std::move(log));
        case MessageSenderConfig::Kind::console:
            break;
    }
    return std::make_unique<ConsoleSender>(std::move(log));
}

}  // namespace morvane::server
