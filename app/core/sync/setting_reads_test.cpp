// Stored setting values of every kind, read as integers, texts and flags without failing.
#include "core/sync/setting_reads.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using stowbox::Value;

// Each row goes through the pointer overload of settingInteger. SCOPED_TRACE puts the row's name
// into a failure message, and EXPECT lets the other rows run on after one fails.
TEST(SettingReads, IntegersAreTakenAsTheyAreAndTextsParsedAsDecimals) {
    struct Case {
        const char* name;
        Value value;
        std::optional<std::int64_t> integer;
    };
    // The text past 64 bits is one above the largest std::int64_t, 9223372036854775807, so the
    // parse reports failure instead of wrapping round. "0x10" fails because the base is fixed at
    // 10, while " +12 " passes because blanks are trimmed before the parse and a plus sign is
    // accepted.
    const Case cases[] = {
        {"integer", Value(42), 42},
        {"negative integer", Value(-7), -7},
        {"decimal text", Value("1700000000123"), 1700000000123},
        {"text with blanks and sign", Value(" +12 "), 12},
        {"negative text", Value("-3"), -3},
        {"text past 64 bits", Value("9223372036854775808"), std::nullopt},
        {"hexadecimal text", Value("0x10"), std::nullopt},
        {"text with a fraction", Value("12.5"), std::nullopt},
        {"empty text", Value(""), std::nullopt},
        {"whole real", Value(5.0), std::nullopt},  // its text is "5.0"
        {"boolean", Value(true), std::nullopt},
        {"null", Value(), std::nullopt},
        {"map", Value(stowbox::ValueMap{{Value("a"), Value(1)}}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settingInteger(&c.value), c.integer);
    }
    // The overloads for a box's result pass nullptr on for an empty optional, so this also stands
    // for a key that is not there.
    EXPECT_EQ(settingInteger(nullptr), std::nullopt);
}

TEST(SettingReads, TextFormOfEveryKind) {
    struct Case {
        const char* name;
        Value value;
        const char* text;
    };
    // The first row keeps its blanks: settingText does not trim, unlike the parse in
    // settingInteger. The whole real keeps its point, which tells 2.0 from a stored integer 2.
    const Case cases[] = {
        {"text", Value("  Network down "), "  Network down "},
        {"integer", Value(404), "404"},
        {"whole real", Value(2.0), "2.0"},
        {"real", Value(0.1), "0.1"},
        {"boolean", Value(false), "false"},
        {"null", Value(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settingText(&c.value), QString::fromUtf8(c.text));
    }
    // QString counts a null and an empty string as equal, so either would pass here.
    EXPECT_EQ(settingText(nullptr), QString());
}

TEST(SettingReads, FlagsAreTheBooleanTrueOrTheIntegerOneAndStrictSwitchesOnlyBooleans) {
    struct Case {
        const char* name;
        Value value;
        bool flag;
        std::optional<bool> strict;
    };
    // `flag` is the answer of settingFlag and `strict` that of settingBool for the same value.
    // Integer 1 sets them apart: it raises the flag but is no choice for a strict switch.
    const Case cases[] = {
        {"integer 1", Value(1), true, std::nullopt},
        {"boolean true", Value(true), true, true},
        {"integer 0", Value(0), false, std::nullopt},
        {"boolean false", Value(false), false, false},
        {"integer 2", Value(2), false, std::nullopt},
        {"text 1", Value("1"), false, std::nullopt},
        {"text true", Value("true"), false, std::nullopt},
        {"real 1", Value(1.0), false, std::nullopt},
        {"null", Value(), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settingFlag(&c.value), c.flag);
        EXPECT_EQ(settingBool(&c.value), c.strict);
    }
    EXPECT_FALSE(settingFlag(nullptr));
    EXPECT_EQ(settingBool(nullptr), std::nullopt);
}

}  // namespace
}  // namespace morvane
