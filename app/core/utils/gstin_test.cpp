// GSTINs: the form, the published check character and the state code.
#include "core/utils/gstin.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Runs each text through isValid and stateCode together, so that a state code is given exactly
// when the GSTIN is valid.
TEST(Gstin, AcceptsOnlyTheRightFormWithTheRightCheckCharacter) {
    struct Case {
        const char* text;
        bool valid;
        std::optional<QString> stateCode;
    };
    // The check character for 27AAAAA0000A1Z, worked out: the base-36 digits of the fourteen
    // products add up to 142, 142 % 36 is 34, and 36 - 34 is 2. So the row ending in 2 is valid
    // and the one ending in 5 is not.
    const Case cases[] = {
        {"27AAPFU0939F1ZV", true, QStringLiteral("27")},
        {"29AAGCB7383J1Z4", true, QStringLiteral("29")},
        {"24AAACC1206D1ZM", true, QStringLiteral("24")},
        {"  27aapfu0939f1zv ", true, QStringLiteral("27")},  // cleaned before the checks
        // The form matches, but the check character of these fourteen is 2.
        {"27AAAAA0000A1Z5", false, std::nullopt},
        {"27AAAAA0000A1Z2", true, QStringLiteral("27")},
        {"27AAPFU0939F1XV", false, std::nullopt},   // 14th character must be Z
        {"27AAPFU0939F0ZV", false, std::nullopt},   // 13th character is 1-9 or A-Z
        {"27AAPFU0939F1ZV1", false, std::nullopt},  // sixteen characters
        {"2AAPFU0939F1ZV", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Gstin::isValid(QString::fromUtf8(c.text)), c.valid);
        EXPECT_EQ(Gstin::stateCode(QString::fromUtf8(c.text)), c.stateCode);
    }
    EXPECT_EQ(Gstin::clean(QStringLiteral(" 27aapfu0939f1zv\n")), QStringLiteral("27AAPFU0939F1ZV"));
}

// Some rows break more than one rule, to pin which is reported first. In 27AAPFU09391F1Z the PAN
// ends in a digit and character 14 is not Z, and the PAN is named; in 27AAPFU0939F-ZV the hyphen
// is also no registration number, but the alphabet check comes before. The last two rows change
// one character of the valid first row and keep the form, so only the check character tells.
TEST(Gstin, SaysWhatIsWrongWithAGstinInReadingOrder) {
    const struct {
        const char* text;
        const char* problem;  // nullptr: valid
    } cases[] = {
        {"27AAPFU0939F1ZV", nullptr},
        {"38AAPFU0939F1ZS", nullptr},   // Ladakh, the highest state code
        {"97AAPFU0939F1ZO", nullptr},   // other territory
        {"", "Enter the GSTIN"},
        {"27AAPFU0939F1Z", "A GSTIN has 15 characters; this one has 14"},
        {"27AAPFU0939F-ZV", "A GSTIN has only letters and digits"},
        {"00AAPFU0939F1ZV", "The first two digits are the state code, 01 to 38 (or 97, 99); 00 is none"},
        {"39AAPFU0939F1ZV", "The first two digits are the state code, 01 to 38 (or 97, 99); 39 is none"},
        {"AAAAPFU0939F1ZV", "The first two digits are the state code, 01 to 38 (or 97, 99); AA is none"},
        {"27AAPF10939F1ZV", "Characters 3 to 12 are the PAN: five letters, four digits and a letter"},
        {"27AAPFU09391F1Z", "Characters 3 to 12 are the PAN: five letters, four digits and a letter"},
        {"27AAPFU0939F0ZV", "Character 13 counts registrations under the PAN: 1 to 9 or a letter, never 0"},
        {"27AAPFU0939F1YV", "Character 14 of a GSTIN is Z"},
        {"27AAPFU0939F1ZW", "The last character is not this GSTIN's check character: a character may be mistyped"},
        {"27AAPFV0939F1ZV", "The last character is not this GSTIN's check character: a character may be mistyped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> problem = Gstin::problem(QString::fromLatin1(c.text));
        EXPECT_EQ(problem, c.problem ? std::optional(QString::fromLatin1(c.problem)) : std::nullopt);
        // Keeps isValid and problem in step: a text is valid exactly when no problem is named.
        EXPECT_EQ(Gstin::isValid(QString::fromLatin1(c.text)), c.problem == nullptr);
    }
}

}  // namespace
}  // namespace morvane
