// Key order: integers before texts, texts by UTF-16 code units while stored as UTF-8.
#include "stowbox/box/key_comparator.h"
#include "stowbox/box/text_key_order.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace stowbox {

namespace {

// Lead bytes of U+E000-U+FFFF.
bool isHighBmpLead(std::uint8_t byte) {
    return byte == 0xEE || byte == 0xEF;
}
// Lead bytes of U+10000-U+10FFFF.
bool isSupplementaryLead(std::uint8_t byte) {
    return byte >= 0xF0 && byte <= 0xF4;
}

// The order of two texts whose first difference is the bytes a and b. Where they differ, both
// bytes are lead bytes of their characters (the texts agree up to that character), so a
// continuation byte never takes part in the surrogate correction.
int compareDifferingBytes(std::uint8_t a, std::uint8_t b) {
    if (isHighBmpLead(a) && isSupplementaryLead(b)) return 1;
    if (isSupplementaryLead(a) && isHighBmpLead(b)) return -1;
    return a < b ? -1 : 1;
}

// Big-endian, so that the first differing byte of two words is their highest differing one.
std::uint64_t loadWord(const char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    if (count > 0) std::memcpy(&word, bytes, count);
    if constexpr (std::endian::native == std::endian::little) word = std::byteswap(word);
    return word;
}

}  // namespace

// Eight bytes at a time: index keys share long prefixes ("product-", ids of one shape), which a
// byte loop walks one by one on every comparison of a search. Whole words are loaded at a fixed
// width; the bytes left over after them are read by one word that ends where the shorter text
// does and so overlaps bytes already found equal, where a load of a variable width cost more
// than the comparison itself.
TextOrder compareTextKeysFrom(std::string_view a, std::string_view b, std::size_t from) {
    const std::size_t common = std::min(a.size(), b.size());
    assert(from <= common);
    const auto differ = [](std::uint64_t wa, std::uint64_t wb, std::size_t at) {
        const auto shared = at + static_cast<std::size_t>(std::countl_zero(wa ^ wb) / 8);
        return TextOrder{compareTextPrefixWords(wa, wb), shared};
    };
    std::size_t i = from;
    for (; i + 8 <= common; i += 8) {
        const std::uint64_t wa = loadWord(a.data() + i, 8);
        const std::uint64_t wb = loadWord(b.data() + i, 8);
        if (wa != wb) return differ(wa, wb, i);
    }
    if (i < common) {
        // Every byte before i is shared, so the first difference of these words is a real one.
        if (common >= 8) {
            const std::size_t at = common - 8;
            const std::uint64_t wa = loadWord(a.data() + at, 8);
            const std::uint64_t wb = loadWord(b.data() + at, 8);
            if (wa != wb) return differ(wa, wb, at);
        } else {
            const std::uint64_t wa = loadWord(a.data() + i, common - i);
            const std::uint64_t wb = loadWord(b.data() + i, common - i);
            if (wa != wb) return differ(wa, wb, i);
        }
    }
    if (a.size() == b.size()) return {0, common};
    return {a.size() < b.size() ? -1 : 1, common};
}

int compareTextKeys(std::string_view a, std::string_view b) {
    return compareTextKeysFrom(a, b, 0).order;
}

std::uint64_t textPrefixWord(std::string_view text) {
    // Most keys are longer than a word, which one load of a fixed width reads.
    return text.size() >= 8 ? loadWord(text.data(), 8) : loadWord(text.data(), text.size());
}

int compareTextPrefixWords(std::uint64_t a, std::uint64_t b) {
    if (a == b) return 0;
    // A shorter text pads with zero bytes; where its padding meets a real byte of the longer
    // text, that byte is non-zero (else the difference lies further on), so shorter sorts first.
    const int shift = 56 - (std::countl_zero(a ^ b) & ~7);
    return compareDifferingBytes(static_cast<std::uint8_t>(a >> shift),
                                 static_cast<std::uint8_t>(b >> shift));
}

int defaultKeyComparator(const Key& a, const Key& b) {
    if (a.isInt() != b.isInt()) return a.isInt() ? -1 : 1;
    if (a.isInt()) {
        if (a.asInt() == b.asInt()) return 0;
        return a.asInt() < b.asInt() ? -1 : 1;
    }
    return compareTextKeys(a.asText(), b.asText());
}

}  // namespace stowbox
