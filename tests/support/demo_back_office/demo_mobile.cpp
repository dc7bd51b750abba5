/*
 * Brings a typed country code and number to one form, so that equal numbers compare equal: Indian
 * ones through PhoneNumber::normalize, others by their digits and length.
 */
#include "tests/support/demo_back_office/demo_mobile.h"

#include "core/utils/phone_number.h"

namespace morvane::demo {

namespace {

constexpr qsizetype kShortestForeign = 8;
constexpr qsizetype kLongestForeign = 12;

}  // namespace

std::optional<DemoMobile> DemoMobile::read(const QString& countryCode, const QString& mobile) {
    QString code = PhoneNumber::digits(countryCode);
    // A code without any digits counts as India's.
    if (code.isEmpty()) code = QStringLiteral("91");
    if (code == QLatin1String("91")) {
        const QString national = PhoneNumber::normalize(mobile);
        if (national.isEmpty()) return std::nullopt;
        return DemoMobile{code, national};
    }
    // With code "971", "+971 50 1234567" gives 12 digits, and dropping the code leaves
    // "501234567", 9 digits.
    QString national = PhoneNumber::digits(mobile);
    // Written with its "+", the number carries its country code in front.
    if (mobile.trimmed().startsWith(u'+') && national.startsWith(code)) national.remove(0, code.size());
    if (national.size() < kShortestForeign || national.size() > kLongestForeign) return std::nullopt;
    return DemoMobile{code, national};
}

QString DemoMobile::masked() const {
    // Keeps the count of x below from going negative.
    if (national.size() < 4) return national;
    return national.left(2) + QString(national.size() - 4, u'x') + national.right(2);
}

}  // namespace morvane::demo
