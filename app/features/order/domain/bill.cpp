// Tender, discount and saving figures of a bill.
#include "features/order/domain/bill.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "core/i18n/app_language_settings.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "features/order/domain/credit_note.h"

namespace morvane {

namespace {

// Amounts this close to zero are rounding dust, not money.
constexpr double kCountsAbove = 0.009;
// Far finer than the limit for money, so a stored round-off of half a paisa is still used, while
// floating-point residue such as 0.00005 is passed over for the figure the totals imply.
constexpr double kStoredRoundOffAbove = 0.0001;
// In percentage points: 9.96 is 0.04 from 10 and prints as 10%, while 12.449 is 0.449 from 12 and
// prints as 12.4%.
constexpr double kWholePercentWithin = 0.051;

// The test is signed, so a negative amount doesn't count. Callers that weigh a credit note's
// tenders must flip the sign first.
bool counts(double amount) {
    return amount > kCountsAbove;
}

}  // namespace

// Past the split check at most one tender counts, so the order of the tests that follow doesn't
// affect the result. Cash is the fallback, also for a bill whose tenders are nil or negative.
PaymentMethod Bill::deriveMethod(double cash, double card, double upi, double due) {
    const int counted = int(counts(cash)) + int(counts(card)) + int(counts(upi)) + int(counts(due));
    if (counted > 1) return PaymentMethod::split;
    if (counts(due)) return PaymentMethod::due;
    if (counts(upi)) return PaymentMethod::upi;
    if (counts(card)) return PaymentMethod::card;
    return PaymentMethod::cash;
}

QString Bill::discountLineLabelFor(DiscountType type, double value) {
    if (type == DiscountType::flat) return QStringLiteral("Discount Amt");
    if (type == DiscountType::percent && counts(value)) {
        const double whole = roundHalfAwayFromZero(value, 0);
        const QString number = std::abs(value - whole) <= kWholePercentWithin ? fixedNumberText(whole, 0)
                                                                              : fixedNumberText(value, 1);
        return QStringLiteral("Discount ") + number + QLatin1Char('%');
    }
    return QStringLiteral("Discount");
}

double Bill::counterTaken() const {
    return cashAmount + upiAmount + cardAmount;
}

// A bill of 127 with 100 taken gave 27 on credit. The floor at zero keeps a credit note, whose
// total is negative, from showing credit: -135 with -35 refunded would otherwise give -100.
double Bill::creditGiven() const {
    return std::max(0.0, total - counterTaken());
}

QString Bill::settlementSummary() const {
    // A return taken off the customer's dues paid nothing out: it says so, beside any refund, each
    // as the amount that went (a credit note keeps its tenders negative).
    const double offDues = isCreditNote(*this) ? settlementOf(*this).offDues : 0;
    // With something taken off the dues, the sign turns the negative tenders positive so that they
    // pass `counts`: UPI -35 and 100 off the dues read as 35 and 100. Without it, a credit note's
    // negative tenders stay uncounted.
    const bool dueCut = counts(offDues);
    const double sign = dueCut ? -1 : 1;
    const std::pair<QString, double> tenders[] = {
        {t(QStringLiteral("CASH")), cashAmount},
        {t(QStringLiteral("CARD")), cardAmount},
        {t(QStringLiteral("UPI")), upiAmount},
        dueCut ? std::pair{t(QStringLiteral("OFF DUES")), -offDues} : std::pair{t(QStringLiteral("DUE")), dueAmount}};
    QStringList parts;
    for (const auto& [word, amount] : tenders)
        if (counts(sign * amount))
            parts.append(word + QStringLiteral(" ₹") + groupedAmountText(sign * amount, 2));
    // A credit note refunded whole ends here too, since its negative tenders were not flipped, and
    // shows just its method.
    if (parts.isEmpty()) return t(paymentMethodName(paymentMethod).toUpper());
    return parts.join(QStringLiteral(" · "));
}

// 500 received against a cash tender of 470 gives 30. With nothing recorded as received the
// difference is negative and doesn't count.
double Bill::changeGiven() const {
    return counts(cashReceived - cashAmount) ? roundHalfAwayFromZero(cashReceived - cashAmount, 2) : 0;
}

double Bill::printedRoundOff() const {
    if (roundOffAmount != 0 && std::abs(roundOffAmount) > kStoredRoundOffAbove) return roundOffAmount;
    // Inclusive GST is already inside the subtotal. Adding it again would make a bill of 200 with
    // 10 of tax inside look rounded down by 10.
    const double base = subtotal - discountAmount + (gstInclusive ? 0 : gstAmount);
    return roundHalfAwayFromZero(total - (serviceChargeAmount + base), 2);
}

QString Bill::discountLineLabel() const {
    return discountLineLabelFor(discountType, discountValue);
}

double Bill::mrpLineSaving() const {
    double saving = 0;
    for (const BillLineItem& line : items) {
        const double net = line.unitNet();
        // The margin is per unit, before the quantity multiplies it, so dust on a large quantity
        // doesn't grow into a saving. A line without an MRP holds 0 and adds nothing.
        if (line.mrp > net + kCountsAbove) saving += (line.mrp - net) * line.quantity;
    }
    return roundHalfAwayFromZero(saving, 2);
}

double Bill::totalYouSaved() const {
    // A credit note's lines came back: the customer saved nothing on them.
    if (isCreditNote(*this)) return 0;
    // The line discounts are already in the MRP saving through `unitNet`, so only the bill's own
    // discount is added. A negative one is left out and can't reduce the saving.
    return roundHalfAwayFromZero(mrpLineSaving() + (counts(discountAmount) ? discountAmount : 0), 2);
}

bool Bill::hasYouSaved() const {
    return counts(totalYouSaved());
}

// `rupee` is put before the amount as it stands, so a prefix that needs a space must bring it.
QString Bill::youSavedBanner(const QString& rupee) const {
    if (!hasYouSaved()) return {};
    return t(QStringLiteral("YOU SAVED {amount}"),
             {{QStringLiteral("amount"), rupee + groupedAmountText(totalYouSaved(), 2)}});
}

// Returned quantities are not taken off, and lines sold in different units are simply added
// together.
double Bill::totalQty() const {
    double sum = 0;
    for (const BillLineItem& line : items) sum += line.quantity;
    return sum;
}

bool Bill::isDineIn() const {
    return !tableId.isEmpty() || !sessionId.isEmpty();
}

bool Bill::hasToken() const {
    return !tokenNo.trimmed().isEmpty();
}

}  // namespace morvane
