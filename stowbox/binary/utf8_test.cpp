// The strict UTF-8 check meets a bad or a multi-byte sequence wherever it stands, in a long text
// across the stretches of ASCII it passes over many bytes at a time, and in a text of a few bytes.
#include "stowbox/binary/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace stowbox {
namespace {

struct Sequence {
    const char* name;
    std::string bytes;
    bool valid;
};

const Sequence kSequences[] = {
    {"a Devanagari letter", "\xE0\xA4\x95", true},
    {"a rupee sign", "\xE2\x82\xB9", true},
    {"a four-byte letter", "\xF0\x9F\x8D\x9B", true},
    {"a lone continuation", "\x80", false},
    {"a cut-off lead", "\xC3", false},
    {"an overlong slash", "\xC0\xAF", false},
    {"a surrogate", "\xED\xA0\x80", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"a byte never used", "\xFF", false},
};

TEST(Utf8Test, TellsEachSequenceWhereverItStandsInALongAsciiText) {
    for (const Sequence& c : kSequences) {
        for (std::size_t at = 0; at <= 70; ++at) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at));
            const std::string text = std::string(at, 'a') + c.bytes + std::string(70 - at, 'b');
            EXPECT_EQ(isValidUtf8(text), c.valid);
        }
    }
    EXPECT_TRUE(isValidUtf8(std::string(1000, 'x')));
    EXPECT_FALSE(isValidUtf8(std::string(999, 'x') + "\xC3")) << "a lead cut off by the text's end";
}

// Texts shorter than two words are checked by loads that overlap; a byte above 0x7F in any place
// of them, the first and the last among them, must still be seen.
TEST(Utf8Test, TellsEachSequenceInTextsOfAFewBytes) {
    for (const Sequence& c : kSequences) {
        for (std::size_t before = 0; before <= 12; ++before) {
            for (std::size_t after = 0; after <= 12; ++after) {
                SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(before) + " before " +
                             std::to_string(after));
                const std::string text = std::string(before, 'a') + c.bytes + std::string(after, 'b');
                EXPECT_EQ(isValidUtf8(text), c.valid);
            }
        }
    }
    EXPECT_TRUE(isValidUtf8(""));
    for (std::size_t size = 1; size <= 16; ++size) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(isValidUtf8(std::string(size, '\x7F')));
    }
}

}  // namespace
}  // namespace stowbox
