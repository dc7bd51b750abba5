// The checkout's arithmetic of what is on screen: money typed into its fields, the split of
// typed tenders into what is paid, owed and given back, and the texts the bottom bar sums up.
#pragma once

#include <QString>

#include <optional>

#include "features/billing/domain/bill_totals.h"
#include "features/order/domain/discount_type.h"

namespace morvane {

struct BillingState;

// The one tender of the quick mode.
enum class SettleQuick { cash, card, upi, due };

// Money as the checkout's fields take it: a plain decimal, commas dropped; 0 for anything else
// (an exponent, "NaN" or a figure beyond any bill included).
double checkoutMoney(const QString& text);
// True when the text is blank or reads as checkoutMoney reads it.
bool isCheckoutMoney(const QString& text);

// No decimals when within 0.001 of a whole number (250), else two (249.50).
QString billMoney(double amount);

struct SplitResult {
    double cash = 0;
    double card = 0;
    double upi = 0;
    double due = 0;
    double change = 0;

    friend bool operator==(const SplitResult&, const SplitResult&) = default;
};

// Typed split amounts (negatives count as 0) against the total: what they leave open is due;
// beyond the total, the cash typed is change first, then the rest comes off UPI, then card.
SplitResult splitTender(double cash, double card, double upi, double total);

// The one tender that pays the whole bill (within 0.02, the others nothing); none for a total
// of nothing or a mixed payment.
std::optional<SettleQuick> detectSettleQuick(double cash, double card, double upi, double due, double total);

struct TenderAmounts {
    double cash = 0;
    double card = 0;
    double upi = 0;
    double due = 0;

    friend bool operator==(const TenderAmounts&, const TenderAmounts&) = default;
};

// The quick mode's tenders: the received amount (held to 0..total) in the chosen tender, the
// rest due; pay later owes the whole total.
TenderAmounts quickTender(SettleQuick choice, double received, double total);

// The discount typed would leave nothing to pay: 99.99 % or more, or a flat amount within 0.05
// of the subtotal; never for a subtotal of nothing.
bool discountWipesBill(double subtotal, DiscountType type, double value);

// The bottom bar's one-line summary: discount, service charge, GST, round-off and due, each
// only when there is some.
QString checkoutFooterNotes(const BillingState& state, const BillTotals& totals);

// A saved bill's notes (or the sale's order note) read back into the note and the payment
// reference: lines beginning "Ref: " are references, joined with ", "; other non-blank lines
// are the note, joined with line breaks.
struct NoteAndReference {
    QString note;
    QString reference;

    friend bool operator==(const NoteAndReference&, const NoteAndReference&) = default;
};
NoteAndReference splitBillNotes(const QString& notes);

}  // namespace morvane
