/*
 * Judges and groups typed mobile numbers after reducing them to their digits, so blanks and dashes
 * do not count. The edit field and the code page label share one grouping function, which keeps
 * the two looking alike.
 */
#include "features/auth/domain/mobile_entry.h"

#include <QRegularExpression>

#include "core/utils/phone_number.h"

namespace morvane {

std::optional<QString> mobileNumberProblem(const QString& countryCode, const QString& typed) {
    const QString digits = PhoneNumber::digits(typed);
    if (countryCode == QStringLiteral("91")) {
        // Static, so the pattern is compiled once and reused; the anchors demand ten digits
        // exactly, not ten somewhere in a longer number.
        static const QRegularExpression indian(QStringLiteral("^[6-9]\\d{9}$"));
        if (indian.match(digits).hasMatch()) return std::nullopt;
        return QStringLiteral("Enter a valid 10-digit Indian mobile number");
    }
    if (digits.size() >= 8 && digits.size() <= 12) return std::nullopt;
    return QStringLiteral("Enter a valid mobile number");
}

QString groupedFiveAndRest(const QString& digits) {
    if (digits.size() <= 5) return digits;
    return digits.left(5) + QLatin1Char(' ') + digits.mid(5);
}

QString groupedIndianMobile(const QString& edited) {
    // The cut comes before the grouping, so the added blank does not use up one of the ten places.
    return groupedFiveAndRest(PhoneNumber::digits(edited).left(kIndianMobileDigits));
}

QString otpPhoneLabel(const std::optional<QString>& maskedPhone, const QString& dialPrefix,
                      const QString& typedMobile) {
    if (maskedPhone && !maskedPhone->isEmpty()) {
        if (maskedPhone->startsWith(QLatin1Char('+'))) return *maskedPhone;
        return dialPrefix + QLatin1Char(' ') + *maskedPhone;
    }
    return dialPrefix + QLatin1Char(' ') + groupedFiveAndRest(PhoneNumber::digits(typedMobile));
}

}  // namespace morvane
