// The state code beside the GSTIN: its form, and agreement with a GSTIN only when that is valid.
#include "features/shop/domain/shop_field_validators.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(ShopFieldValidators, StateCodeIsTwoDigitsAndAgreesWithAValidGstin) {
    const std::optional<QString> twoDigits = QStringLiteral("Enter a 2-digit state code");
    const std::optional<QString> mismatch = QStringLiteral("State code must match the GSTIN");
    struct Case {
        const char* code;
        const char* gstin;
        std::optional<QString> answer;
    };
    const Case cases[] = {
        {"", "27AAPFU0939F1ZV", std::nullopt},  // blank: taken from the GSTIN later
        {"  ", "", std::nullopt},
        {" 27 ", "27AAPFU0939F1ZV", std::nullopt},
        {"27", " 27aapfu0939f1zv ", std::nullopt},  // the GSTIN as typed, before it is cleaned
        {"29", "27AAPFU0939F1ZV", mismatch},
        {"7", "", twoDigits},
        {"270", "", twoDigits},
        {"2a", "", twoDigits},
        {"२७", "", twoDigits},  // digits of another script are no state code
        // A GSTIN whose check character is wrong proves nothing about the state.
        {"29", "27AAAAA0000A1Z5", std::nullopt},
        {"29", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / " + c.gstin);
        EXPECT_EQ(ShopFieldValidators::stateCode(QString::fromUtf8(c.code), QString::fromUtf8(c.gstin)), c.answer);
    }
}

}  // namespace
}  // namespace morvane
