// Which address a call came from, as the per-address sign-in limits count it: the peer of the
// connection, or, when that peer is a proxy the configuration trusts (a load balancer or reverse
// proxy in front of the servers), the client it names in X-Forwarded-For.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvane::server {

// `address` written one way for every spelling of it ("::ffff:10.0.0.7" is "10.0.0.7",
// "2001:DB8::0:1" is "2001:db8::1"); none when it is not an IP address.
std::optional<std::string> canonicalAddress(const std::string& address);

// `peer` unless it is one of `trustedProxies` (canonical addresses). Then the X-Forwarded-For
// values (each header's text, in the order they came) are read from the right, where each proxy
// appends the address it was reached from: the first address that is not a trusted proxy is the
// client. An entry that is not an address, or a header that names only trusted proxies, leaves the
// last trusted address read: nothing a client writes to the left of its own entry is believed.
std::string clientAddressOf(const std::string& peer, const std::vector<std::string>& forwardedFor,
                            const std::vector<std::string>& trustedProxies);

}  // namespace morvane::server
