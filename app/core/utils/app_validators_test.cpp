// Form field checks: blank fields, numbers out of range or beyond what a field can hold, GSTINs,
// mobile numbers and UPI ids.
#include "core/utils/app_validators.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using Answer = std::optional<QString>;

struct Case {
    const char* text;
    // The exact error text expected, or none when the text must be accepted; a change of wording
    // in the validators has to be made here too.
    Answer answer;
};

void check(const char* name, const std::function<Answer(const QString&)>& validator, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // All cases share one EXPECT line, so the trace is what tells which check and which text
        // failed.
        SCOPED_TRACE(std::string(name) + ": \"" + c.text + "\"");
        EXPECT_EQ(validator(QString::fromUtf8(c.text)), c.answer);
    }
}

TEST(AppValidators, Numbers) {
    const Answer invalidPrice = QStringLiteral("Please enter a valid number");
    // 1000000000 is kMaxAmount itself and still passes; 1000000000.01, one paisa more, does not.
    // "0" marks the lower end, and " 12.50 " shows that surrounding spaces are trimmed.
    check("price", AppValidators::price,
          {{"", QStringLiteral("Please enter a price")},
           {"   ", QStringLiteral("Please enter a price")},
           {"abc", invalidPrice},
           {"-1", QStringLiteral("Price cannot be negative")},
           {" 12.50 ", std::nullopt},
           {"0", std::nullopt},
           {"1000000000", std::nullopt},
           // Finite, but no price a shop can mean: refused before it reaches a total.
           {"1e308", invalidPrice},
           {"1000000000.01", invalidPrice},
           {"inf", invalidPrice}});

    const Answer outOfRange = QStringLiteral("Enter a percent from 0 to 100");
    // Both ends of the range pass and the nearest cases outside them fail. 1e308 is out of range
    // here, while the amount checks call it invalid, because percent has no amount limit.
    check("percent", AppValidators::percent,
          {{"", std::nullopt},
           {"0", std::nullopt},
           {"100", std::nullopt},
           {"100.01", outOfRange},
           {"-0.5", outOfRange},
           {"1e308", outOfRange},
           {"ten", QStringLiteral("Enter a valid number")}});

    // check calls validators with the text alone, so the lambda supplies the label.
    const auto creditLimit = [](const QString& text) {
        return AppValidators::nonNegativeNumber(text, QStringLiteral("Credit limit"));
    };
    check("nonNegativeNumber", creditLimit,
          {{"", std::nullopt},
           {"2500", std::nullopt},
           {"-3", QStringLiteral("Credit limit cannot be negative")},
           {"1e308", QStringLiteral("Enter a valid number")},
           {"nan", QStringLiteral("Enter a valid number")}});
}

TEST(AppValidators, RequiredGstinMobileAndUpi) {
    check("required", AppValidators::required(QStringLiteral("Enter a name")),
          {{" ", QStringLiteral("Enter a name")}, {"Asha", std::nullopt}});

    // Lower case and surrounding spaces are accepted. The last case has the shape of a GSTIN, so
    // only its check character can fail it.
    check("gstin", AppValidators::gstin,
          {{"", std::nullopt},
           {" 27aapfu0939f1zv ", std::nullopt},
           {"27AAAAA0000A1Z5", QStringLiteral("Enter a valid GSTIN")}});

    const Answer badMobile = QStringLiteral("Enter a valid 10-digit Indian mobile number");
    // Both names run through the same table, so they cannot drift apart unnoticed.
    for (const auto& validator : {AppValidators::indianMobile, AppValidators::requiredMobile}) {
        // The first two numbers come down to 9876543210. 5876543210 has ten digits but starts
        // below 6, and 98765 is too short.
        check("mobile", validator,
              {{"", QStringLiteral("Enter a mobile number")},
               {"+91 98765 43210", std::nullopt},
               {"098765 43210", std::nullopt},
               {"7012345678", std::nullopt},
               {"5876543210", badMobile},
               {"98765", badMobile}});
    }

    const Answer badUpi = QStringLiteral("Enter a UPI ID like name@bank");
    // Each refused text breaks one rule: a digit after the @, a one-letter name, a one-letter
    // bank, and no @ at all.
    check("upiId", AppValidators::upiId,
          {{"", std::nullopt},
           {"asha.k-99_x@okaxis", std::nullopt},
           {"asha@ok1", badUpi},
           {"a@okaxis", badUpi},
           {"asha@b", badUpi},
           {"asha okaxis", badUpi}});
}

}  // namespace
}  // namespace morvane
