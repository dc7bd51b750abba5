// The number checks and groupings that decide what is sent and what the code page names.
#include "features/auth/domain/mobile_entry.h"

#include <gtest/gtest.h>

#include "features/auth/domain/dial_country.h"

namespace morvane {
namespace {

// Runs a table of country code, typed text and expected message. The cases sit on both sides of
// each limit: nine, ten and eleven digits for "91", and seven, eight, twelve and thirteen for the
// other codes.
TEST(MobileEntry, NumbersAreJudgedByTheRuleOfTheirCountry) {
    const QString indian = QStringLiteral("Enter a valid 10-digit Indian mobile number");
    const QString other = QStringLiteral("Enter a valid mobile number");
    const struct {
        const char* code;
        const char* typed;
        std::optional<QString> problem;
    } cases[] = {
        {"91", "9876543210", std::nullopt},
        {"91", "98765 43210", std::nullopt},  // the grouped field's blank is no digit
        {"91", "6000000000", std::nullopt},
        {"91", "5876543210", indian},    // mobiles start with 6 to 9
        {"91", "987654321", indian},     // nine digits
        {"91", "98765432101", indian},   // eleven
        {"91", "", indian},
        {"44", "1234567", other},        // seven digits
        {"44", "12345678", std::nullopt},
        {"1", "123456789012", std::nullopt},
        {"971", "1234567890123", other},  // thirteen
        {"971", "12-34-56-78", std::nullopt},
    };
    for (const auto& c : cases) {
        // Names the failing row in the test output, since the expectation below is the same line
        // for each case.
        SCOPED_TRACE(std::string(c.code) + " " + c.typed);
        EXPECT_EQ(mobileNumberProblem(QString::fromUtf8(c.code), QString::fromUtf8(c.typed)), c.problem);
    }
}

// The first case has the digits 987654321099, which are cut to 9876543210 and then grouped. The
// fourth feeds the field its own output, which must come back unchanged, because the function runs
// again on text it has already grouped.
TEST(MobileEntry, TheGroupedFieldKeepsTenDigitsAsFiveAndFive) {
    const struct {
        const char* edited;
        const char* shown;
    } cases[] = {
        {"98-765-43210-99", "98765 43210"},  // a pasted number with dashes and twelve digits
        {"98765", "98765"},
        {"987654", "98765 4"},
        {"98765 4321", "98765 4321"},
        {"abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edited);
        EXPECT_EQ(groupedIndianMobile(QString::fromUtf8(c.edited)), QString::fromUtf8(c.shown));
    }
}

TEST(MobileEntry, TheCodePageNamesTheMaskedNumberElseTheTypedOne) {
    EXPECT_EQ(otpPhoneLabel(std::nullopt, "+91", "98765 43210"), "+91 98765 43210");
    // A masked number that is present but empty counts as none, so the typed digits are used.
    EXPECT_EQ(otpPhoneLabel(QString(), "+44", "7700900123"), "+44 77009 00123");
    EXPECT_EQ(otpPhoneLabel(QStringLiteral("98xxxxxx10"), "+91", "9876543210"), "+91 98xxxxxx10");
    // The mask already starts with "+", so the prefix must not appear twice.
    EXPECT_EQ(otpPhoneLabel(QStringLiteral("+91 98xxxxxx10"), "+91", "9876543210"), "+91 98xxxxxx10");
}

// Besides one listed code, tries an unlisted and an empty one; both must fall back to the first
// entry of the list.
TEST(DialCountry, AnUnknownCodeIsShownAsIndia) {
    EXPECT_EQ(dialCountryOf("44").dialPrefix, "+44");
    EXPECT_EQ(dialCountryOf("7").code, "91");
    EXPECT_EQ(dialCountryOf("").flag, "🇮🇳");
}

}  // namespace
}  // namespace morvane
