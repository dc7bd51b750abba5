// The one key order of every box: integers ascending, then texts by their UTF-16 code units.
#pragma once

#include <cstdint>
#include <string_view>

#include "stowbox/binary/key.h"

namespace stowbox {

// Negative, zero or positive as a orders before, equal to or after b. Every integer key comes
// before every text key.
int defaultKeyComparator(const Key& a, const Key& b);

struct KeyLess {
    bool operator()(const Key& a, const Key& b) const { return defaultKeyComparator(a, b) < 0; }
};

// Texts are kept as UTF-8, whose byte order is code-point order. UTF-16 order differs from it
// only where U+E000-U+FFFF meets a supplementary character (a surrogate pair, 0xD800-0xDFFF,
// below 0xE000); both comparisons below put that right at the first differing byte.
int compareTextKeys(std::string_view a, std::string_view b);

// The first 8 bytes of a text, big-endian, zero-padded: a cheap first comparison that the
// index keeps beside each text key.
std::uint64_t textPrefixWord(std::string_view text);

// Orders two prefix words as compareTextKeys orders their texts; zero means the 8-byte
// prefixes are equal and the whole texts decide.
int compareTextPrefixWords(std::uint64_t a, std::uint64_t b);

}  // namespace stowbox
