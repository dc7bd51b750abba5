// Number text: exact round trips, money rounding on the stored binary value, strict parsing and
// truncation.
#include "core/utils/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

namespace morvane {
namespace {

// The rows fix where plain digits give way to an exponent: 1e20 is still written out in full with
// ".0" while 1e21 is not, and 0.000001 stays plain while 1e-7 does not. Negative zero is expected
// without its sign.
TEST(NumberText, ShortestTextMarksWholeNumbersAndKeepsEveryDigitThatMatters) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {45.0, "45.0"},
        {0.1, "0.1"},
        {2.5, "2.5"},
        {-3.0, "-3.0"},
        {120.0, "120.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456.789, "123456.789"},
        {0.0, "0.0"},
        {-0.0, "0.0"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {1e-7, "1e-7"},
        {0.000001, "0.000001"},
    };
    for (const Case& c : cases) {
        // The checks in the loop do not stop it, so the trace tells which row a failure belongs
        // to.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortestNumberText(c.value), QString::fromLatin1(c.text));
    }
}

// The factor runs from 10^-17 to 10^25 on amounts up to 10^5, so values reach towards 10^30 and
// texts both with and without an exponent are tried. The fixed seed lets a failure be repeated.
TEST(NumberText, ShortestTextReadsBackAsTheSameDouble) {
    const unsigned seed = 301;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> money(-100000.0, 100000.0);
    std::uniform_int_distribution<int> power(-12, 30);
    for (int i = 0; i < 2000; ++i) {
        const double value = money(random) * std::pow(10.0, power(random) - 5);
        const QString text = shortestNumberText(value);
        const std::optional<double> back = parseFiniteNumber(text);
        // An assertion that ends the test, because the next line reads the optional and must not
        // do so when it is empty.
        ASSERT_TRUE(back.has_value()) << "seed " << seed << ": " << text.toStdString();
        // Compared without a tolerance: one digit too few in the text would read back as a
        // neighbouring double.
        ASSERT_EQ(*back, value) << "seed " << seed << ": " << text.toStdString();
    }
}

// With two decimals only fractions ending in .125, .375, .625 or .875 can be exact halves in
// binary; any other amount ending in 5 at the third place is stored a little above or below. So
// 8.345, stored above, gives 8.35, and 2.675, stored below, gives 2.67. At 1e14 doubles lie 1/64
// apart, so the added 0.125 is still held exactly and rounds up to .13.
TEST(NumberText, RoundingTakesHalvesAwayFromZeroOnTheExactBinaryValue) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        // Exactly half: away from zero, not to even.
        {0.125, 2, "0.13"},
        // 1.005 and 2.675 are stored just below the half.
        {1.005, 2, "1.00"},
        {2.675, 2, "2.67"},
        {10.125, 2, "10.13"},
        {-0.125, 2, "-0.13"},
        {-2.5, 0, "-3"},
        {2.5, 0, "3"},
        // The carry adds a digit.
        {99.50, 0, "100"},
        {999.999, 2, "1000.00"},
        {99.49, 0, "99"},
        {9.995, 2, "9.99"},
        {12.0, 2, "12.00"},
        {0.5, 0, "1"},
        // A rounded zero shows no sign.
        {-0.001, 2, "0.00"},
        {1e-300, 2, "0.00"},
        {5e-324, 2, "0.00"},
        // Stored just above or below their halves, at the sizes of shop amounts and beyond.
        {1.015, 2, "1.01"},
        {0.285, 2, "0.28"},
        {8.345, 2, "8.35"},
        {-8.345, 2, "-8.35"},
        {0.005, 2, "0.01"},
        {0.045, 2, "0.04"},
        {262143.995, 2, "262143.99"},
        {1234567.125, 2, "1234567.13"},
        {123456789012.345, 2, "123456789012.35"},
        {99999999999.995, 2, "99999999999.99"},
        {99999999999.995, 0, "100000000000"},
        {1e14 + 0.125, 2, "100000000000000.13"},
        {1e14 + 0.125, 3, "100000000000000.125"},
        {4.35, 3, "4.350"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " to " << c.decimals);
        const QString expected = QString::fromLatin1(c.text);
        EXPECT_EQ(fixedNumberText(c.value, c.decimals), expected);
        // The rounded double must be the one nearest to the expected text, so both functions agree
        // on each row. Negative zero equals zero here; only the text check above would notice a
        // "-0.00".
        EXPECT_EQ(roundHalfAwayFromZero(c.value, c.decimals), expected.toDouble());
    }
}

// Infinity can be compared with itself, but NaN equals nothing, not even NaN, hence the isnan
// check. The text of an infinity keeps its sign and has no decimals.
TEST(NumberText, RoundingLeavesNonFiniteValuesAlone) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(roundHalfAwayFromZero(inf, 2), inf);
    EXPECT_TRUE(std::isnan(roundHalfAwayFromZero(std::nan(""), 2)));
    EXPECT_EQ(fixedNumberText(-inf, 2), "-Infinity");
}

// The two ends of the range are treated differently: "1e-400" is too small for a double and reads
// as 0, while "1e309" is too large and is refused.
TEST(NumberText, ParsingAcceptsOnlyWholeFiniteDecimalNumbers) {
    struct Accepted {
        const char* text;
        double value;
    };
    const Accepted accepted[] = {
        {"12", 12}, {" 4.50 ", 4.5},  {"-0.25", -0.25}, {"+3", 3},     {".5", 0.5},
        {"5.", 5},  {"1e308", 1e308}, {"2.5E3", 2500},  {"1e-400", 0},  // too small to hold is still a number
    };
    for (const Accepted& a : accepted) {
        SCOPED_TRACE(a.text);
        const std::optional<double> value = parseFiniteNumber(QString::fromUtf8(a.text));
        // Ends the test at the first refused text, since the value is read on the next line.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, a.value);
    }
    // Besides empty texts and words, these cover numbers with something after them, a grouping
    // comma, a hexadecimal prefix, exponents without digits, and signs or a point standing alone.
    const char* refused[] = {
        "",      "   ",   "abc",   "nan",   "NaN",  "inf", "-inf", "Infinity", "1e309", "-1e309",
        "12abc", "12 kg", "1.2.3", "1,000", "0x10", "1e",  "1e+",  "-",        ".",     "--1",
        "१२",  // Devanagari digits are not read as a number
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseFiniteNumber(QString::fromUtf8(text)).has_value());
    }
}

// Both limits are powers of two and so exact as doubles: -2^63 is the smallest 64-bit integer and
// is accepted, 2^63 is one too many. Converting a double outside the range to an integer is
// undefined in C++, so such values must give none instead of a number.
TEST(NumberText, TruncationCutsTowardZeroAndRefusesWhatNoIntegerHolds) {
    struct Case {
        double value;
        std::optional<std::int64_t> whole;
    };
    const Case cases[] = {
        {7.9, 7},
        {-7.9, -7},
        {1'700'000'000'000.5, 1'700'000'000'000},
        {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
        {9223372036854775808.0, std::nullopt},  // 2^63, one above the largest integer
        {1e300, std::nullopt},
        {std::nan(""), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Comparing the optionals checks both whether there is a value and which one it is.
        EXPECT_EQ(truncatedInteger(c.value), c.whole);
    }
}

}  // namespace
}  // namespace morvane
