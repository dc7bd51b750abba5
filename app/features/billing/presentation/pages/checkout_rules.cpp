/*
 * Turns what is typed at checkout into tender amounts that fit the bill, and bill figures and
 * saved notes back into text. Text is parsed first, then splitTender settles a mixed payment or
 * quickTender a single one; detectSettleQuick goes the other way, from amounts to the choice
 * behind them. No function here keeps anything between calls. Amounts are doubles, so comparisons
 * allow a small tolerance rather than asking for equality.
 */
#include "features/billing/presentation/pages/checkout_rules.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "core/i18n/app_language_settings.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/utils/plain_decimal.h"
#include "features/billing/domain/sale_guards.h"
#include "features/billing/presentation/bloc/billing_state.h"
#include "features/order/domain/bill.h"

namespace morvane {

// Blank and unreadable text both give 0, so a caller that must tell a mistake from an empty field
// has to ask isCheckoutMoney as well.
double checkoutMoney(const QString& text) {
    return parsePlainDecimal(text, moneyEntry()).value_or(0);
}

bool isCheckoutMoney(const QString& text) {
    return text.trimmed().isEmpty() || parsePlainDecimal(text, moneyEntry()).has_value();
}

QString billMoney(double amount) {
    const double whole = std::round(amount);
    return std::fabs(amount - whole) <= 0.001 ? fixedNumberText(whole, 0) : fixedNumberText(amount, 2);
}

SplitResult splitTender(double cash, double card, double upi, double total) {
    // Negatives go before the sum is taken: cash -20 with card 100 on a bill of 100 would
    // otherwise sum to 80 and show a due of 20.
    cash = std::max(cash, 0.0);
    card = std::max(card, 0.0);
    upi = std::max(upi, 0.0);
    const double sum = cash + card + upi;
    if (sum > total + kMoneyEpsilon) {
        const double excess = sum - total;
        if (cash >= excess) return {.cash = cash - excess, .card = card, .upi = upi, .due = 0, .change = excess};
        // Cash 50, card 200 and UPI 300 on 430 are 120 over: all 50 cash goes back, and the
        // remaining 70 brings UPI down to 230. Only cash counts as change; cuts to UPI and card
        // merely lower those amounts.
        double rest = excess - cash;
        const double upiCut = std::min(upi, rest);
        rest -= upiCut;
        return {.cash = 0, .card = std::max(card - rest, 0.0), .upi = upi - upiCut, .due = 0, .change = cash};
    }
    // The sum may still lie a hair above the total here, so a tiny negative difference becomes 0
    // too.
    const double due = total - sum;
    return {.cash = cash, .card = card, .upi = upi, .due = due < kMoneyEpsilon ? 0 : due, .change = 0};
}

std::optional<SettleQuick> detectSettleQuick(double cash, double card, double upi, double due, double total) {
    // Without this, a bill of nothing with four zero amounts would pass the first test and read as
    // cash.
    if (total <= kMoneyEpsilon) return std::nullopt;
    const auto only = [total](double amount, double a, double b, double c) {
        return std::fabs(amount - total) < 0.02 && a < kMoneyEpsilon && b < kMoneyEpsilon && c < kMoneyEpsilon;
    };
    if (only(cash, card, upi, due)) return SettleQuick::cash;
    if (only(card, cash, upi, due)) return SettleQuick::card;
    if (only(upi, cash, card, due)) return SettleQuick::upi;
    if (only(due, cash, card, upi)) return SettleQuick::due;
    return std::nullopt;
}

TenderAmounts quickTender(SettleQuick choice, double received, double total) {
    if (choice == SettleQuick::due) return {.due = total};
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires; a
    // negative total therefore gives 0 received and, below, 0 due.
    received = std::clamp(received, 0.0, std::max(total, 0.0));
    double rest = total - received;
    if (rest <= kMoneyEpsilon) rest = 0;
    TenderAmounts tender{.due = rest};
    if (choice == SettleQuick::card) tender.card = received;
    if (choice == SettleQuick::upi) tender.upi = received;
    if (choice == SettleQuick::cash) tender.cash = received;
    return tender;
}

bool discountWipesBill(double subtotal, DiscountType type, double value) {
    // On an empty bill even a flat discount of 0 would pass the test below.
    if (subtotal <= kMoneyEpsilon) return false;
    if (type == DiscountType::percent) return value >= 99.99;
    if (type == DiscountType::flat) return value + kSettleTolerance >= subtotal;
    return false;
}

QString checkoutFooterNotes(const BillingState& state, const BillTotals& totals) {
    QStringList parts;
    if (totals.discountAmount > kMoneyEpsilon)
        parts << Bill::discountLineLabelFor(state.discountType, state.discountValue) + QStringLiteral(" −₹") +
                     groupedAmountText(totals.discountAmount, 2);
    if (totals.serviceChargeAmount > kMoneyEpsilon)
        parts << t("Service charge") + QStringLiteral(" +₹") +
                     groupedAmountText(totals.serviceChargeAmount, 2);
    if (totals.gstAmount() > kMoneyEpsilon)
        parts << t("GST") + QStringLiteral(" ₹") + groupedAmountText(totals.gstAmount(), 2);
    // Round-off can go either way, so its size is tested, and the plus is added only when it
    // raises the bill.
    if (std::fabs(totals.roundOffAmount) > kMoneyEpsilon)
        parts << t("Round off") + QLatin1Char(' ') +
                     (totals.roundOffAmount > 0 ? QStringLiteral("+") : QString()) +
                     moneyText(totals.roundOffAmount, 2);
    if (state.dueAmount > kMoneyEpsilon)
        parts << t("Due") + QStringLiteral(" ₹") + groupedAmountText(state.dueAmount, 2);
    return parts.join(QStringLiteral(" · "));
}

NoteAndReference splitBillNotes(const QString& notes) {
    QStringList noteLines;
    QStringList references;
    if (!notes.trimmed().isEmpty()) {
        for (const QString& line : notes.split(QLatin1Char('\n'))) {
            // The raw line is tested, so an indented "Ref: " stays in the note; the 5 skipped
            // below is that prefix's length.
            if (line.startsWith(QStringLiteral("Ref: "))) {
                references << line.mid(5).trimmed();
            } else if (!line.trimmed().isEmpty()) {
                noteLines << line;
            }
        }
    }
    return {noteLines.join(QLatin1Char('\n')), references.join(QStringLiteral(", "))};
}

}  // namespace morvane
