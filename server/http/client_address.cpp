/*
 * Brings addresses to one spelling and uses that spelling to find the client behind trusted
 * proxies. The peer is judged first; only if it is trusted are the forwarded entries split, put in
 * one list and walked from the end.
 */
#include "server/http/client_address.h"

#include <arpa/inet.h>

#include <algorithm>

namespace morvane::server {

namespace {

std::string trimmedEntry(const std::string& text) {
    const std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos) return {};
    return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

bool isTrusted(const std::string& address, const std::vector<std::string>& trustedProxies) {
    // Compares text exactly, so a proxy listed in another spelling would not match.
    return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
}

}  // namespace

std::optional<std::string> canonicalAddress(const std::string& address) {
    char text[INET6_ADDRSTRLEN] = {};
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return inet_ntop(AF_INET, &v4, text, sizeof text);
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return std::nullopt;
    // An IPv4 client reaching a socket of both families shows as a mapped IPv6 address.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        // The last 4 of the 16 bytes hold the IPv4 address, already in the network order s_addr
        // uses, so they are copied without swapping.
        std::copy_n(&v6.s6_addr[12], 4, reinterpret_cast<unsigned char*>(&v4.s_addr));
        return inet_ntop(AF_INET, &v4, text, sizeof text);
    }
    return inet_ntop(AF_INET6, &v6, text, sizeof text);
}

std::string clientAddressOf(const std::string& peer, const std::vector<std::string>& forwardedFor,
                            const std::vector<std::string>& trustedProxies) {
    std::string client = canonicalAddress(peer).value_or(peer);
    if (!isTrusted(client, trustedProxies)) return client;
    std::vector<std::string> entries;
    for (const std::string& header : forwardedFor) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = header.find(',', from);
            // Empty entries are kept: "a,,b" gives "a", "" and "b", and the empty one later stops
            // the walk as not an address.
            entries.push_back(trimmedEntry(header.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    // With P and Q trusted, peer P and the header "X, C, Q", the walk takes Q, goes on, takes C
    // and stops, so X is never read.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const std::optional<std::string> address = canonicalAddress(*entry);
        if (!address) break;
        client = *address;
        if (!isTrusted(client, trustedProxies)) break;
    }
    return client;
}

}  // namespace morvane::server
