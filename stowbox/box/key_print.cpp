/*
 * Hashes a key to a 53-bit number, turning an integer key into its decimal digits first, so the
 * integer 42 and the text "42" share one hash.
 */
#include "stowbox/box/key_print.h"

#include <charconv>

namespace stowbox {

std::uint64_t stableTextHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash & ((std::uint64_t(1) << 53) - 1);
}

std::uint64_t stableKeyHash(const KeyView& key) {
    if (key.text) return stableTextHash(key.textKey);
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, key.intKey).ptr;
    return stableTextHash(std::string_view(digits, end));
}

}  // namespace stowbox
