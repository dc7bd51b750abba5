/*
 * Checks a typed state code and answers with the message to show, or nothing when it is
 * acceptable.
 */
#include "features/shop/domain/shop_field_validators.h"

#include <QRegularExpression>

#include "core/utils/gstin.h"

namespace morvane {

std::optional<QString> ShopFieldValidators::stateCode(const QString& text, const QString& gstNumber) {
    static const QRegularExpression kTwoDigits(QStringLiteral("^[0-9]{2}$"));
    const QString code = text.trimmed();
    if (code.isEmpty()) return std::nullopt;
    if (!kTwoDigits.match(code).hasMatch()) return QStringLiteral("Enter a 2-digit state code");
    // An invalid GSTIN gives no code to compare with, so "29" passes beside it; beside a valid one
    // starting with 27 it is refused.
    const std::optional<QString> fromGstin = Gstin::stateCode(gstNumber);
    if (fromGstin && *fromGstin != code) return QStringLiteral("State code must match the GSTIN");
    return std::nullopt;
}

}  // namespace morvane
