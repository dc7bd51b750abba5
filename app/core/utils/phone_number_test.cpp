// Mobile numbers typed in their many Indian forms, and the key customers are matched by.
#include "core/utils/phone_number.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(PhoneNumber, NormalizeDropsCountryCodeAndTrunkZeroAndRefusesOtherLengths) {
    struct Case {
        const char* text;
        const char* normalized;
    };
    const Case cases[] = {
        {"+91 98765 43210", "9876543210"},
        {"098765 43210", "9876543210"},
        {"91-9876543210", "9876543210"},
        {"9876543210", "9876543210"},
        {"+91 0 98765 43210", ""},  // trunk 0 after the country code: thirteen digits
        {"987654321", ""},
        {"19876543210", ""},  // eleven digits without a leading 0
        {"٩٨٧٦٥٤٣٢١٠", ""},   // other scripts' digits are not digits here
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PhoneNumber::normalize(QString::fromUtf8(c.text)), QString::fromUtf8(c.normalized));
    }
}

TEST(PhoneNumber, KeyIsTheMobileNumberElseTheTextWithoutWhiteSpace) {
    struct Case {
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {" +91 98765-43210 ", "9876543210"},
        {"+91 0 98765 43210", "+9109876543210"},
        {"2612 - 3456 ", "2612-3456"},  // a landline keeps its dashes
        {"+44\u00a020 7946\t0958", "+442079460958"},
        {" \t ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PhoneNumber::key(QString::fromUtf8(c.text)), QString::fromUtf8(c.key));
    }
}

TEST(PhoneNumber, SameNeedsANonEmptyKeyOnBothSides) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"9876543210", "+91-98765-43210", true},
        {"9876543210", "09876543210", true},
        {"2612 3456", "26123456", true},
        {"2612-3456", "26123456", false},
        {"", "", false},
        {"   ", "  ", false},
        {"9876543210", "9876543211", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(PhoneNumber::same(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same);
    }
}

}  // namespace
}  // namespace morvane
