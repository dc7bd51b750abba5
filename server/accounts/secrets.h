// Random values and digests of the server's accounts: tokens, codes, ids and password hashes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvane::server {

std::string randomHex(std::size_t bytes);
// `length` characters drawn from `alphabet`, without bias.
std::string randomText(std::string_view alphabet, std::size_t length);
// An id in [low, high), drawn at random.
std::int64_t randomId(std::int64_t low, std::int64_t high);
std::string sha256Hex(std::string_view text);
// PBKDF2-HMAC-SHA256 of the password under the salt, in hexadecimal.
std::string passwordHash(std::string_view password, std::string_view saltHex);
// Compares two texts in time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace morvane::server
