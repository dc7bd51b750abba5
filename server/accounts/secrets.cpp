/*
 * Turns passwords, PINs and session tokens into text the database can keep, and draws the random
 * values behind tokens, ids and salts. Random bytes come from OpenSSL and leave as hexadecimal, as
 * picked characters or as a bounded number. Passwords and PINs go through libsodium's Argon2id at
 * one shared cost, after needSodium has run, while a hash with a separate salt is still checked
 * with PBKDF2. A failure to draw random bytes or to make a slow hash is thrown, so no caller
 * stores a partial value.
 */
#include "server/accounts/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sodium.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace morvane::server {

namespace {

// The cost of a hash made by an earlier server: PBKDF2-HMAC-SHA256.
constexpr int kLegacyRounds = 100'000;
constexpr int kLegacyHashBytes = 32;
// Argon2id at 32 MiB and two passes: about 40 ms on one core of a 2020 desktop. The sign-in routes
// let only a few hashes run at once (HashGate), so a storm of tries holds a few threads and 64 MiB,
// not the server.
constexpr unsigned long long kHashPasses = 2;
// Both costs also enter pinHash, whose text is looked up by equality: after a change of either,
// PINs stored before it are no longer found by their hash.
constexpr std::size_t kHashMemoryBytes = 32u << 20;
constexpr std::size_t kHashBytes = 32;

void needSodium() {
    // The static runs sodium_init once, even when threads arrive together. A library already
    // started answers 1, so only a negative result is a failure, and that answer is kept for the
    // life of the process.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not start");
}

std::string base64Unpadded(const unsigned char* bytes, std::size_t count) {
    // The length counts the closing NUL that sodium_bin2base64 writes, so the text is cut back
    // below: 16 bytes take 23 places and leave 22 characters.
    std::string text(sodium_base64_encoded_len(count, sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, count, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string hexOf(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

std::string legacyHash(std::string_view password, std::string_view saltHex) {
    unsigned char out[kLegacyHashBytes];
    // The salt goes in as its hexadecimal characters, not decoded to bytes; decoding it here would
    // stop the old hashes from matching.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(saltHex.data()), static_cast<int>(saltHex.size()),
                          kLegacyRounds, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("the password could not be hashed");
    return hexOf(out, sizeof out);
}

std::uint64_t randomWord() {
    std::uint64_t word = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&word), sizeof word) != 1)
        throw std::runtime_error("the system gave no random bytes");
    return word;
}

// A number in [0, bound), without the bias a plain remainder has.
std::uint64_t below(std::uint64_t bound) {
    // The largest multiple of `bound` that fits; words at or above it are drawn again. For a bound
    // of 10 the remainder of UINT64_MAX is 5, so the top six values are refused and each digit
    // keeps an equal share. `bound` must not be 0.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    for (;;)
        if (const std::uint64_t word = randomWord(); word < limit) return word % bound;
}

}  // namespace

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("the system gave no random bytes");
    return hexOf(buffer.data(), bytes);
}

std::string randomText(std::string_view alphabet, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[below(alphabet.size())];
    return text;
}

// `high` must be greater than `low`, since the difference becomes the bound of the draw.
std::int64_t randomId(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low)));
}

// Unsalted, so the same token gives the same digest and its session can be found by it.
std::string sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return hexOf(digest, sizeof digest);
}

std::string passwordHash(std::string_view password) {
    needSodium();
    char stored[crypto_pwhash_STRBYTES];
    // libsodium draws the salt itself, so two hashes of one password differ and must be checked
    // with passwordMatches, not compared as text.
    if (crypto_pwhash_str(stored, password.data(), password.size(), kHashPasses, kHashMemoryBytes) != 0)
        throw std::runtime_error("the password could not be hashed: out of memory");
    return stored;
}

bool passwordMatches(std::string_view password, const std::string& stored, const std::string& legacySalt) {
    // A legacy salt that is not empty selects PBKDF2; otherwise the salt and cost are read out of
    // `stored`.
    if (!legacySalt.empty()) return sameSecret(legacyHash(password, legacySalt), stored);
    needSodium();
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

bool hashIsOutdated(const std::string& stored, const std::string& legacySalt) {
    needSodium();
    // The rehash check answers nonzero for another cost and also for text it cannot read, so both
    // count as outdated.
    return !legacySalt.empty() || crypto_pwhash_str_needs_rehash(stored.c_str(), kHashPasses, kHashMemoryBytes) != 0;
}

std::string pinHash(std::string_view pin, std::string_view shopSaltHex) {
    needSodium();
    unsigned char salt[crypto_pwhash_SALTBYTES];
    std::size_t saltLength = 0;
    // A salt with a character that is not hexadecimal fails the call; one that is merely short
    // passes it, so the length is checked too. The 16 bytes needed are 32 digits, as randomHex(16)
    // makes them.
    if (sodium_hex2bin(salt, sizeof salt, shopSaltHex.data(), shopSaltHex.size(), nullptr, &saltLength, nullptr) != 0 ||
        saltLength != sizeof salt)
        throw std::runtime_error("the shop's PIN salt is damaged");
    unsigned char hash[kHashBytes];
    if (crypto_pwhash(hash, sizeof hash, pin.data(), pin.size(), salt, kHashPasses, kHashMemoryBytes,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("the PIN could not be hashed: out of memory");
    // The form libsodium writes for a password, so the same reader checks both.
    return "$argon2id$v=19$m=" + std::to_string(kHashMemoryBytes / 1024) + ",t=" + std::to_string(kHashPasses) + ",p=1$" +
           base64Unpadded(salt, sizeof salt) + "$" + base64Unpadded(hash, sizeof hash);
}

bool sameSecret(std::string_view a, std::string_view b) {
    // The sizes are compared first because CRYPTO_memcmp reads the same count of bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace morvane::server
