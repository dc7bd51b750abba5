// Strict UTF-8 validation with an ASCII fast path, since nearly every stored text is ASCII.
#include "stowbox/binary/utf8.h"

#include <cstdint>
#include <cstring>

namespace stowbox {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Whether every byte is ASCII, by whole words: the last word ends with the text and may read
// bytes again, which costs less than a loop over the bytes left. Most texts a record holds are
// ids and names of a few dozen bytes.
bool isAscii(const unsigned char* p, std::size_t size) {
    if (size >= 8) {
        std::uint64_t high = 0;
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            high |= word;
        }
        std::uint64_t last;
        std::memcpy(&last, p + size - 8, 8);
        return ((high | last) & kHighBits) == 0;
    }
    if (size >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + size - 4, 4);
        return ((first | last) & 0x80808080U) == 0;
    }
    unsigned char high = 0;
    for (std::size_t i = 0; i < size; ++i) high |= p[i];
    return (high & 0x80) == 0;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (isAscii(p, text.size())) return true;
    const unsigned char* end = p + text.size();
    while (p < end) {
        // Stored texts are nearly all ASCII: four words a step while they stay so, as every read
        // of a document checks its text whole.
        if (end - p >= 32) {
            std::uint64_t words[4];
            std::memcpy(words, p, 32);
            if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) == 0) {
                p += 32;
                continue;
            }
        }
        if (end - p >= 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, p, 8);
            if ((chunk & kHighBits) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int continuation;
        unsigned char min = 0x80, max = 0xBF;  // bounds of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            if (lead == 0xE0) min = 0xA0;  // overlong
            if (lead == 0xED) max = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            if (lead == 0xF0) min = 0x90;  // overlong
            if (lead == 0xF4) max = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        if (end - p <= continuation) return false;
        if (p[1] < min || p[1] > max) return false;
        for (int i = 2; i <= continuation; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += continuation + 1;
    }
    return true;
}

}  // namespace stowbox
