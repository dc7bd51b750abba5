/*
 * Prints a message's console line through the given function and reports success.
 */
#include "server/messaging/console_sender.h"

namespace morvane::server {

std::expected<void, std::string> ConsoleSender::send(const OutgoingMessage& message) {
    m_say(message.consoleLine);
    return {};
}

}  // namespace morvane::server
