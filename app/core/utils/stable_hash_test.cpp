// The text hash that numbers derived from a text rely on being the same on every run.
#include "core/utils/stable_hash.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(StableHash, GivesThePublishedFnv1aValuesOfTheUtf8Bytes) {
    // Reference values of 64-bit FNV-1a; "₹" checks that the UTF-8 bytes are hashed, not UTF-16 units.
    EXPECT_EQ(stableHash(QString()), 14695981039346656037ull);
    EXPECT_EQ(stableHash(QStringLiteral("a")), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(stableHash(QStringLiteral("foobar")), 0x85944171f73967e8ull);
    EXPECT_EQ(stableHash(QStringLiteral("₹")), 0x56466b1b885536b4ull);
}

}  // namespace
}  // namespace morvane
