#include "stowbox/binary/utf8.h"

#include <string>

#include <gtest/gtest.h>

namespace stowbox {
namespace {

// Long ASCII runs are skipped a word or more at a time: a character that is not ASCII must be
// judged wherever it falls against those steps, first byte, middle or last.
TEST(Utf8, ACharacterBeyondASCIIIsJudgedAtEveryPlaceOfALongText) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    const Case kCases[] = {
        {"two-byte character", "\xC3\xA9", true},
        {"three-byte character", "\xE2\x82\xB9", true},
        {"four-byte character", "\xF0\x9F\x98\x80", true},
        {"lone continuation byte", "\x80", false},
        {"lead byte cut short", "\xC3", false},
        {"surrogate", "\xED\xA0\x80", false},
    };
    for (const Case& c : kCases) {
        for (std::size_t at = 0; at <= 70; ++at) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at));
            const std::string text = std::string(at, 'a') + c.bytes + std::string(70 - at, 'b');
            EXPECT_EQ(isValidUtf8(text), c.valid);
            // At the very end, where a cut-short character has nothing after it.
            EXPECT_EQ(isValidUtf8(std::string(at, 'a') + c.bytes), c.valid);
        }
    }
}

}  // namespace
}  // namespace stowbox
