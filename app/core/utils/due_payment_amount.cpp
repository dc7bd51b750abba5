#include "core/utils/due_payment_amount.h"

#include <cmath>

#include "core/i18n/app_language_settings.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/utils/plain_decimal.h"

namespace morvane {

namespace {

constexpr double kPaiseSlack = 1e-6;  // the binary error of a figure of two decimals

}  // namespace

std::expected<double, QString> paymentAgainstDue(const QString& typed, double outstanding) {
    const std::optional<double> amount = parsePlainDecimal(typed.trimmed(), {.maxMagnitude = moneyEntry().maxMagnitude});
    // Paise past the second place are no amount of money: "20.005" is a slip, not twenty rupees.
    if (!amount || !(*amount > 0) || std::abs(roundHalfAwayFromZero(*amount, 2) - *amount) > kPaiseSlack)
        return std::unexpected(t(QStringLiteral("Enter a valid amount.")));
    const double due = roundHalfAwayFromZero(outstanding, 2);
    if (*amount > due + kPaiseSlack)
        return std::unexpected(t(QStringLiteral("Amount is more than the outstanding \u20b9")) + groupedAmountText(due, 2));
    return *amount;
}

QString dueAmountFieldText(double outstanding) {
    return fixedNumberText(outstanding, 2);
}

}  // namespace morvane
