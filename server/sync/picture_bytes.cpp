/*
 * Decodes Base64 with OpenSSL, after dropping line breaks and spaces and before cutting off the
 * bytes that padding stands for.
 */
#include "server/sync/picture_bytes.h"

#include <openssl/evp.h>

namespace morvane::server {

std::string decodedBase64(const std::string& text) {
    std::string clean;
    for (const char c : text)
        if (c != '\n' && c != '\r' && c != ' ') clean += c;
    if (clean.empty() || clean.size() % 4 != 0) return {};
    std::string bytes(clean.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (length < 0) return {};
    // OpenSSL counts padding as zero bytes: "TQ==" gives length 3, and taking off 2 leaves the
    // single byte "M".
    std::size_t padding = 0;
    while (padding < 2 && clean[clean.size() - 1 - padding] == '=') ++padding;
    bytes.resize(static_cast<std::size_t>(length) - padding);
    return bytes;
}

}  // namespace morvane::server
