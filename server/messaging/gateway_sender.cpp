/*
 * Splits the gateway's address into an origin and a path at construction, then posts each message
 * there as JSON. post() does the HTTP work and returns the outcome; send() wraps it, turns that
 * outcome into one log line and passes it on unchanged. Each post() has a client of its own and
 * only reads members set at construction, so concurrent sends share no connection.
 */
#include "server/messaging/gateway_sender.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace morvane::server {

namespace {

std::string base64Of(const std::string& bytes) {
    // Base64 gives 4 characters for each 3 bytes or part of them: 8 bytes need 4 * ((8 + 2) / 3) =
    // 12. EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator
    // and is not in the returned length.
    std::string encoded(4 * ((bytes.size() + 2) / 3), '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    encoded.resize(static_cast<std::size_t>(length));
    return encoded;
}

}  // namespace

GatewaySender::GatewaySender(const std::string& url, std::string key, std::function<void(const std::string&)> log)
    : m_key(std::move(key)), m_log(std::move(log)) {
    const std::size_t scheme = url.find("://");
    const std::string name = scheme == std::string::npos ? std::string() : url.substr(0, scheme);
    if (name != "http" && name != "https") throw std::invalid_argument("the message gateway must be an http:// or https:// address");
    // The search starts past "://" so that its slashes are not taken for the path. With no later
    // slash, `path` is npos and m_origin takes the whole address.
    const std::size_t path = url.find('/', scheme + 3);
    m_origin = url.substr(0, path);
    m_path = path == std::string::npos ? "/" : url.substr(path);
    if (m_origin.size() <= scheme + 3) throw std::invalid_argument("the message gateway's address names no host");
}

std::expected<void, std::string> GatewaySender::send(const OutgoingMessage& message) {
    const std::expected<void, std::string> outcome = post(message);
    m_log(message.logLine + (outcome ? ": taken by the message gateway" : ": not sent, " + outcome.error()));
    return outcome;
}

std::expected<void, std::string> GatewaySender::post(const OutgoingMessage& message) const {
    nlohmann::ordered_json body{{"channel", channelName(message.channel)}, {"to", message.to}, {"text", message.text}};
    if (message.attachment) {
        body["attachment_name"] = message.attachment->fileName;
        body["attachment_type"] = message.attachment->contentType;
        body["attachment_base64"] = base64Of(message.attachment->bytes);
    }
    httplib::Client client(m_origin);
    client.set_connection_timeout(10, 0);
    client.set_read_timeout(30, 0);
    client.set_write_timeout(30, 0);
    const httplib::Headers headers{{"Authorization", "Bearer " + m_key}};
    // The `replace` handler puts a replacement character where the text is not valid UTF-8; by
    // default dump() would throw there.
    const httplib::Result result =
        client.Post(m_path, headers, body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), "application/json");
    // Only the status is told: a gateway's answer may repeat what it was sent.
    if (!result) return std::unexpected("the message gateway could not be reached (" + httplib::to_string(result.error()) + ")");
    // The client does not follow redirects by default, so a 3xx answer counts as not sent too.
    if (result->status < 200 || result->status > 299)
        return std::unexpected("the message gateway answered HTTP " + std::to_string(result->status));
    return {};
}

}  // namespace morvane::server
