// The growing array keeps every element in order through its reallocations and moves.
#include "stowbox/util/growing_array.h"

#include <gtest/gtest.h>

#include <string_view>

namespace stowbox {
namespace {

TEST(GrowingArray, KeepsWhatWasAppendedThroughEveryGrowth) {
    GrowingArray<std::uint32_t> numbers;
    GrowingArray<char> texts;
    for (std::uint32_t i = 0; i < 100'000; ++i) {
        numbers.push_back(i * 3);
        texts.append(std::string_view(i % 2 == 0 ? "ab" : "c"));
    }
    ASSERT_EQ(numbers.size(), 100'000u);
    for (std::uint32_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], i * 3) << i;
    ASSERT_EQ(texts.size(), 150'000u);
    EXPECT_EQ(std::string_view(texts.data(), 6), "abcabc");
    EXPECT_EQ(std::string_view(texts.end() - 3, 3), "abc");

    GrowingArray<std::uint32_t> moved(std::move(numbers));
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(moved.size(), 100'000u);
    EXPECT_EQ(moved[99'999], 299'997u);
    numbers.push_back(7);  // a moved-from array is empty and usable
    EXPECT_EQ(numbers[0], 7u);
}

}  // namespace
}  // namespace stowbox
