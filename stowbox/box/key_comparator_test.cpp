// Key order: integers before texts, and texts in UTF-16 order although they are held as UTF-8.
#include "stowbox/box/key_comparator.h"
#include "stowbox/box/text_key_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace stowbox {
namespace {

std::u16string utf16Of(const std::string& utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(DefaultKeyComparator, IntegersAscendBeforeTextsInCodeUnitOrder) {
    std::vector<Key> keys = {"2", Key(10), "10",   Key(2),           "\xEF\xBC\x81", "\xF0\x9F\x98\x80",
                             "a", "",      Key(0), Key(4294967295LL)};
    std::sort(keys.begin(), keys.end(), KeyLess{});
    // U+1F600 is the surrogate pair D83D DE00 in UTF-16 and so sorts before U+FF01, although
    // its UTF-8 lead byte F0 is above EF.
    const std::vector<Key> expected = {Key(0), Key(2), Key(10), Key(4294967295LL),  "",
                                       "10",   "2",    "a",     "\xF0\x9F\x98\x80", "\xEF\xBC\x81"};
    EXPECT_EQ(keys, expected);
}

// Random texts from the characters where UTF-8 and UTF-16 order part ways, with common
// prefixes longer and shorter than the 8-byte prefix word, and U+0000 to trip the zero padding.
TEST(DefaultKeyComparator, AgreesWithUtf16OrderOnRandomTexts) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::vector<char32_t> alphabet = {0x0,    0x41,   0x7F,   0xE9,    0x7FF,   0x915,   0xD7FF,
                                            0xE000, 0xFF01, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
    const auto randomText = [&] {
        std::string text = std::uniform_int_distribution<int>(0, 1)(random) ? "prefix-" : "";
        const int length = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < length; ++i)
            text +=
                utf8Of(alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)]);
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string a = randomText();
        const std::string b = randomText();
        const std::u16string a16 = utf16Of(a);
        const std::u16string b16 = utf16Of(b);
        const int expected = a16 < b16 ? -1 : (a16 == b16 ? 0 : 1);
        ASSERT_EQ(sign(defaultKeyComparator(Key(a), Key(b))), expected) << round;
        // Any start within the shared bytes gives the same order, and the shared bytes are told.
        std::size_t shared = 0;
        while (shared < std::min(a.size(), b.size()) && a[shared] == b[shared]) ++shared;
        const std::size_t from = std::uniform_int_distribution<std::size_t>(0, shared)(random);
        const TextOrder order = compareTextKeysFrom(a, b, from);
        ASSERT_EQ(sign(order.order), expected) << round << " from " << from;
        ASSERT_EQ(order.shared, shared) << round;
        const int byPrefix = sign(compareTextPrefixWords(textPrefixWord(a), textPrefixWord(b)));
        // The prefix words decide, or hand over to the whole texts, never contradict them.
        if (byPrefix != 0) {
            ASSERT_EQ(byPrefix, expected) << round;
        }
    }
}

}  // namespace
}  // namespace stowbox
