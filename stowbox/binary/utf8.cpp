// Strict UTF-8 validation with an ASCII fast path, since nearly every stored text is ASCII.
#include "stowbox/binary/utf8.h"

#include <cstdint>
#include <cstring>

namespace stowbox {

bool isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        // Long texts (a journal's record, the activity log) are checked 32 bytes a step.
        while (end - p >= 32) {
            std::uint64_t words[4];
            std::memcpy(words, p, 32);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) != 0) break;
            p += 32;
        }
        if (end - p >= 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, p, 8);
            if ((chunk & 0x8080808080808080ULL) == 0) {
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
