/*
 * Turns UPI payment links into their parts and builds them from typed values. Reading checks only
 * the link's form and that it has an id, so the amount comes back as text, unchecked. Building
 * first runs labelPayQrError, so the reason shown and the refusal can't disagree.
 */
#include "features/label_print/domain/label_pay_qr.h"

#include <QUrl>
#include <QUrlQuery>

#include <cmath>

#include "core/utils/app_validators.h"
#include "core/utils/upi_pay_helper.h"

namespace morvane {

namespace {

std::optional<double> positiveAmount(const QString& text) {
    bool ok = false;
    const double amount = text.trimmed().toDouble(&ok);
    // Text such as "inf" or "nan" can parse as a number, so finiteness is checked as well as sign.
    if (!ok || !std::isfinite(amount) || amount <= 0) return std::nullopt;
    return amount;
}

}  // namespace

std::optional<LabelPayQrParts> readLabelPayQr(const QString& text) {
    const QUrl url(text.trimmed());
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("upi") || url.host().toLower() != QLatin1String("pay"))
        return std::nullopt;
    const QUrlQuery query(url);
    const auto part = [&query](const char* key) {
        return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).trimmed();
    };
    LabelPayQrParts parts{.upiId = part("pa"), .payee = part("pn"), .amount = part("am"), .note = part("tn")};
    if (parts.upiId.isEmpty()) return std::nullopt;
    return parts;
}

std::optional<QString> labelPayQrError(const QString& amount, const QString& upiId) {
    if (upiId.trimmed().isEmpty()) return QStringLiteral("Enter a UPI ID");
    if (const std::optional<QString> malformed = AppValidators::upiId(upiId.trimmed())) return malformed;
    if (!positiveAmount(amount)) return QStringLiteral("Enter an amount");
    return std::nullopt;
}

std::optional<QString> buildLabelPayQr(const QString& amount, const QString& payee, const QString& note,
                                       const QString& upiId) {
    if (labelPayQrError(amount, upiId)) return std::nullopt;
    // The amount can be dereferenced because labelPayQrError has just required it to be positive.
    return UpiPayHelper::buildUri(payee, upiId.trimmed(), *positiveAmount(amount), note);
}

}  // namespace morvane
