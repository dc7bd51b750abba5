// Random values and digests of the server's accounts: tokens, codes, ids, and the slow salted
// hashes of passwords and counter PINs (Argon2id).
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
// Argon2id of the password under a new random salt, as one text that holds its salt and cost.
std::string passwordHash(std::string_view password);
// Whether `password` is the one `stored` was made from. A hash of an earlier server, PBKDF2 under
// the separate `legacySalt`, is checked as it was made.
bool passwordMatches(std::string_view password, const std::string& stored, const std::string& legacySalt);
// Whether a stored hash that matched should be made again at today's cost.
bool hashIsOutdated(const std::string& stored, const std::string& legacySalt);
// Argon2id of a counter PIN under its shop's salt (hexadecimal). One salt for the shop, because a
// PIN names one person of the shop and a switch finds that person by the hash alone.
std::string pinHash(std::string_view pin, std::string_view shopSaltHex);
// Compares two texts in time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace morvane::server
