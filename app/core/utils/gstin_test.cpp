// GSTINs: the form, the published check character and the state code.
#include "core/utils/gstin.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(Gstin, AcceptsOnlyTheRightFormWithTheRightCheckCharacter) {
    struct Case {
        const char* text;
        bool valid;
        std::optional<QString> stateCode;
    };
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

}  // namespace
}  // namespace morvane
