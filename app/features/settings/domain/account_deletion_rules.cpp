/*
 * Decides from plain values alone, with no state kept between calls. The statuses nest: a running
 * request is also an open one, and an open one bars a new request.
 */
#include "features/settings/domain/account_deletion_rules.h"

namespace morvane {

bool deletionRunning(const QString& status) {
    return status == QLatin1String("requested") || status == QLatin1String("processing");
}

bool deletionRequestOpen(const QString& status) {
    return deletionRunning(status) || status == QLatin1String("failed");
}

bool mayRequestDeletion(const DeletionForm& form) {
    if (form.busy || !form.previewLoaded || !form.acknowledged || deletionRequestOpen(form.status)) return false;
    if (form.confirmation.trimmed().toUpper() != QLatin1String("DELETE")) return false;
    // With an OTP available the password is not looked at. The digits are counted after filtering,
    // so "12 34-56" has six and "12a456" only five.
    if (form.otpAvailable) return otpDigits(form.otp).size() == 6;
    return !form.password.isEmpty();
}

QString otpDigits(const QString& typed) {
    QString digits;
    // QChar::isDigit would also accept digits of other scripts, such as Devanagari; this range
    // keeps ASCII ones only.
    for (const QChar c : typed)
        if (c >= u'0' && c <= u'9') digits.append(c);
    return digits;
}

DeletionStatusText deletionStatusText(const QString& status, const QString& lastError) {
    if (status == QLatin1String("failed"))
        return {QStringLiteral("Deletion failed"),
                lastError.isEmpty() ? QStringLiteral("The deletion did not finish. You can retry the same request.")
                                    : lastError,
                true};
    // Any status other than "failed" and "processing" ends up as "Deletion requested".
    return {status == QLatin1String("processing") ? QStringLiteral("Deletion in progress")
                                                   : QStringLiteral("Deletion requested"),
            QStringLiteral("Your request is queued. You can leave this page. We will remove this shop’s data and "
                           "keep the audit record."),
            false};
}

}  // namespace morvane
