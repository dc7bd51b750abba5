// Tender, mobile and credit-limit checks of a sale.
#include "features/billing/domain/sale_guards.h"

#include <algorithm>
#include <cmath>

#include "core/i18n/app_language_settings.h"
#include "core/utils/money_text.h"
#include "core/utils/phone_number.h"

namespace morvane {

namespace {

// Rupee amounts in binary are a hair off their paise, so a difference of exactly 5 paise
// (150.05 against 150) comes out just above 0.05; this lets it count as the 5 paise it is.
constexpr double kBinarySlack = 1e-9;

}  // namespace

TenderSplit normalizeTender(double cash, double card, double upi, double due, double total) {
    TenderSplit split{cash, card, upi, due};
    if (cash + card + upi + due < kMoneyEpsilon) split = {.cash = total};
    const double settled = split.cash + split.card + split.upi + split.due;
    // Also refuses a NaN sum, which compares false with everything.
    if (!(std::fabs(settled - total) <= kSettleTolerance + kBinarySlack)) {
        split.error = t("Settlement must equal total. Settled ₹{settled} vs Total ₹{total}",
                        {{QStringLiteral("settled"), groupedAmountText(settled, 2)},
                         {QStringLiteral("total"), groupedAmountText(total, 2)}});
    }
    return split;
}

bool dueBillNeedsMobile(const QString& mobile, double due) {
    return due > kMoneyEpsilon && PhoneNumber::normalize(mobile).isEmpty();
}

std::optional<QString> creditLimitMessage(double creditLimit, double billDue, double currentDue) {
    if (creditLimit <= kMoneyEpsilon || billDue <= kMoneyEpsilon) return std::nullopt;
    if (!(billDue + currentDue > creditLimit + kSettleTolerance + kBinarySlack)) return std::nullopt;
    const double remaining = std::max(0.0, creditLimit - currentDue);
    return t("Credit limit ₹{limit}. Remaining ₹{remaining}. Reduce due or collect payment.",
             {{QStringLiteral("limit"), groupedAmountText(creditLimit, 0)},
              {QStringLiteral("remaining"), groupedAmountText(remaining, 0)}});
}

}  // namespace morvane
