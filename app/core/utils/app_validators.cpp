// Form field checks.
#include "core/utils/app_validators.h"

#include <QRegularExpression>

#include <cmath>
#include <utility>

#include "core/utils/gstin.h"
#include "core/utils/number_text.h"
#include "core/utils/phone_number.h"

namespace morvane {

namespace {

// A finite number no larger in size than kMaxAmount, else none: such a figure is refused with
// the same words as text that is no number at all.
std::optional<double> amountOf(const QString& trimmed) {
    const std::optional<double> value = parseFiniteNumber(trimmed);
    // The size is checked here, before any caller looks at the sign, so -2000000000 is answered as
    // an invalid number and not as a negative one.
    if (!value || std::fabs(*value) > AppValidators::kMaxAmount) return std::nullopt;
    return value;
}

}  // namespace

FieldValidator AppValidators::required(QString message) {
    // The closure owns the message, so the validator may be kept after the caller's string is
    // gone.
    return [message = std::move(message)](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty()) return message;
        return std::nullopt;
    };
}

std::optional<QString> AppValidators::price(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Please enter a price");
    const std::optional<double> value = amountOf(trimmed);
    if (!value) return QStringLiteral("Please enter a valid number");
    if (*value < 0) return QStringLiteral("Price cannot be negative");
    return std::nullopt;
}

std::optional<QString> AppValidators::percent(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // Read without the amount limit: 1e308 is a number, so it gets the message about the range,
    // not the one about invalid numbers.
    const std::optional<double> value = parseFiniteNumber(trimmed);
    if (!value) return QStringLiteral("Enter a valid number");
    if (*value < 0 || *value > 100) return QStringLiteral("Enter a percent from 0 to 100");
    return std::nullopt;
}

std::optional<QString> AppValidators::nonNegativeNumber(const QString& text, const QString& label) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const std::optional<double> value = amountOf(trimmed);
    if (!value) return QStringLiteral("Enter a valid number");
    if (*value < 0) return label + QStringLiteral(" cannot be negative");
    return std::nullopt;
}

std::optional<QString> AppValidators::gstin(const QString& text) {
    // isValid is given the text as typed, not trimmed, so it has to cope with surrounding spaces
    // itself.
    if (text.trimmed().isEmpty() || Gstin::isValid(text)) return std::nullopt;
    return QStringLiteral("Enter a valid GSTIN");
}

std::optional<QString> AppValidators::indianMobile(const QString& text) {
    static const QRegularExpression kMobile(QStringLiteral("^[6-9][0-9]{9}$"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Enter a mobile number");
    // Only the normalized copy is matched. "+91 98765 43210" passes as 9876543210, but the number
    // is not handed back, and the field still holds what was typed.
    if (!kMobile.match(PhoneNumber::normalize(trimmed)).hasMatch()) {
        return QStringLiteral("Enter a valid 10-digit Indian mobile number");
    }
    return std::nullopt;
}

std::optional<QString> AppValidators::requiredMobile(const QString& text) {
    // The same check under a second name, so a change to indianMobile changes both.
    return indianMobile(text);
}

std::optional<QString> AppValidators::upiId(const QString& text) {
    // The name takes 2 to 256 letters, digits, dots, underscores or hyphens; the part after the @
    // takes 2 to 64 letters and nothing else. So "asha@ok1" fails on its digit and "a@okaxis" on
    // its one-letter name.
    static const QRegularExpression kUpi(QStringLiteral("^[A-Za-z0-9._-]{2,256}@[A-Za-z]{2,64}$"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || kUpi.match(trimmed).hasMatch()) return std::nullopt;
    return QStringLiteral("Enter a UPI ID like name@bank");
}

}  // namespace morvane
