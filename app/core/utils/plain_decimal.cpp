/*
 * Reads typed text in stages, each of which can end in none: trimming, dropping commas where the
 * rules allow it, a check of the form, the conversion and last the size.
 */
#include "core/utils/plain_decimal.h"

#include <QRegularExpression>

#include <cmath>

#include "core/billing/qty.h"
#include "core/utils/app_validators.h"
#include "core/utils/number_text.h"

namespace morvane {

std::optional<double> parsePlainDecimal(const QString& text, const PlainDecimalRules& rules) {
    // Needs a digit on at least one side of the point, so "." alone fails.
    static const QRegularExpression kPlain(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    QString cleaned = text.trimmed();
    if (rules.dropCommas) cleaned.remove(QLatin1Char(','));
    if (!kPlain.match(cleaned).hasMatch()) return std::nullopt;
    const std::optional<double> value = parseFiniteNumber(cleaned);
    // The limit itself is still accepted, and it holds for negative values too.
    if (!value || std::fabs(*value) > rules.maxMagnitude) return std::nullopt;
    return value;
}

PlainDecimalRules moneyEntry() {
    return {.maxMagnitude = AppValidators::kMaxAmount, .dropCommas = true};
}

PlainDecimalRules quantityEntry() {
    return {.maxMagnitude = Qty::kMaxTyped, .dropCommas = true};
}

}  // namespace morvane
