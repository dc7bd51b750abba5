// Keys refuse what the frame format cannot hold.
#include "stowbox/binary/key.h"

#include <gtest/gtest.h>

#include <string>

#include "stowbox/stowbox_error.h"

namespace stowbox {
namespace {

TEST(Key, IntegersOutsideTheUnsigned32BitRangeAreRefused) {
    EXPECT_EQ(Key(0).asInt(), 0u);
    EXPECT_EQ(Key(4294967295LL).asInt(), 4294967295u);
    EXPECT_THROW(Key(-1), StowboxError);
    EXPECT_THROW(Key(4294967296LL), StowboxError);
    EXPECT_THROW(Key(static_cast<unsigned long long>(-1)), StowboxError);
}

TEST(Key, TextsOver255Utf8BytesOrNotUtf8AreRefused) {
    EXPECT_EQ(Key(std::string(255, 'a')).asText().size(), 255u);
    EXPECT_THROW(Key(std::string(256, 'a')), StowboxError);
    // 128 Devanagari letters are 128 UTF-16 units but 384 UTF-8 bytes.
    std::string devanagari;
    for (int i = 0; i < 128; ++i) devanagari += "\xE0\xA4\x95";
    EXPECT_THROW(Key{devanagari}, StowboxError);
    EXPECT_THROW(Key("\xC3\x28"), StowboxError);
}

}  // namespace
}  // namespace stowbox
