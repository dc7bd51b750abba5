/*
 * Turns a decided return into the two bills it leaves behind: a credit note with negated amounts,
 * and the sale bill marked with what came back. `ReturnTake::of` copies the sold line's details
 * and its returned quantity at that moment. `creditNote` prefers the sale's own line and falls
 * back on that copy, while `markedSale` measures against the copied quantity, so it can be
 * repeated. Both build new bills and store nothing themselves.
 */
#include "features/order/domain/return_plan.h"

#include <algorithm>

#include "core/utils/number_text.h"
#include "features/order/domain/bill_notes.h"
#include "features/order/domain/credit_note.h"

namespace morvane {

namespace {

constexpr double kQtyWithin = 0.0001;

double round2(double value) {
    return roundHalfAwayFromZero(value, 2);
}

// Matches the exact lower-case words that `refundModeOf` produces; anything else, "UPI" included,
// becomes cash.
PaymentMethod methodOfMode(const QString& mode) {
    if (mode == QLatin1String("upi")) return PaymentMethod::upi;
    if (mode == QLatin1String("card")) return PaymentMethod::card;
    if (mode == QLatin1String("credit")) return PaymentMethod::due;
    return PaymentMethod::cash;
}

// Trusts the position only if the same product still stands there, otherwise uses the take's own
// copy. The sale's line is preferred because it carries fields the take lacks, such as the GST
// rate. Its returned quantity is cleared, as that belongs to the sale.
BillLineItem lineOf(const ReturnTake& take, const std::optional<Bill>& sale) {
    if (!sale || take.index < 0 || take.index >= sale->items.size() ||
        sale->items[take.index].productId != take.productId)
        return take.line();
    BillLineItem line = sale->items[take.index];
    line.quantity = take.quantity;
    line.returnedQty = 0;
    return line;
}

}  // namespace

// `beforeReturned` freezes the line's count before this return; `markedSale` depends on it, so
// take it before the bill is marked.
ReturnTake ReturnTake::of(int index, const BillLineItem& sold, double qty) {
    return {.index = index,
            .productId = sold.productId,
            .name = sold.name,
            .barcode = sold.barcode,
            .price = sold.price,
            .quantity = qty,
            .beforeReturned = sold.returnedQty,
            .batchNo = sold.batchNo,
            .expiryMs = sold.expiryMs,
            .mrp = sold.mrp,
            .unit = sold.unit,
            .variantLabel = sold.variantLabel};
}

BillLineItem ReturnTake::line() const {
    return {.productId = productId,
            .name = name,
            .barcode = barcode,
            .price = price,
            .quantity = quantity,
            .mrp = mrp,
            .batchNo = batchNo,
            .expiryMs = expiryMs,
            .unit = unit,
            .variantLabel = variantLabel};
}

// Ignores case and outer spaces: " Card " becomes "card", while an empty or unfamiliar mode
// becomes "cash".
QString refundModeOf(const QString& mode) {
    const QString lower = mode.trimmed().toLower();
    if (lower == QLatin1String("upi") || lower == QLatin1String("card") || lower == QLatin1String("credit"))
        return lower;
    return QStringLiteral("cash");
}

Bill ReturnPlan::creditNote(const std::optional<Bill>& sale) const {
    Bill note;
    note.id = creditId;
    note.billNo = creditNo;
    note.createdAt = QDateTime::fromMSecsSinceEpoch(createdAtMs);
    for (const ReturnTake& take : takes) note.items.append(lineOf(take, sale));
    note.subtotal = -round2(lineNets);
    note.discountAmount = -round2(discShare);
    note.gstPercent = gstPercent;
    const double gst = round2(gstRefund);
    note.gstAmount = -gst;
    if (isInterstate) {
        note.igstAmount = -gst;
    } else {
        // The second half is what remains after rounding the first, so the two add up to the tax
        // again: 10.01 splits into 5.01 and 5.00 or the reverse, never 10.02.
        const double half = round2(gst / 2);
        note.cgstAmount = -half;
        note.sgstAmount = -round2(gst - half);
    }
    note.isInterstate = isInterstate;
    note.gstInclusive = gstInclusive;
    if (sale) {
        note.shopGstin = sale->shopGstin;
        note.customerGstin = sale->customerGstin;
    }
    note.customerName = customerName;
    note.customerMobile = customerMobile;
    // Rounded from the full refund, not added up from the rounded parts above, so it can differ
    // slightly from their sum.
    note.total = -round2(refund);
    note.paymentMethod = methodOfMode(mode);
    // The whole payout goes into one tender field, negated; the part that only cut the sale's due
    // shows up in none of them.
    switch (note.paymentMethod) {
        case PaymentMethod::upi:
            note.upiAmount = -payout;
            break;
        case PaymentMethod::card:
            note.cardAmount = -payout;
            break;
        case PaymentMethod::due:
            note.dueAmount = -payout;
            break;
        default:
            note.cashAmount = -payout;
    }
    note.isPaid = mode != QLatin1String("credit");
    note.notes = creditNoteHeading(billNo);
    if (!noteExtra.isEmpty()) note.notes += u'\n' + noteExtra;
    return note;
}

std::optional<Bill> ReturnPlan::markedSale(const Bill& sale) const {
    Bill marked = sale;
    bool changed = false;
    for (const ReturnTake& take : takes) {
        if (take.index < 0 || take.index >= marked.items.size()) continue;
        BillLineItem& line = marked.items[take.index];
        // A target, not an increment. With 1 returned before and 2 now it is 3; a second run finds
        // 3 and skips the line, and a line already at 4 is not lowered.
        const double returned = take.beforeReturned + take.quantity;
        if (line.productId != take.productId || line.returnedQty + kQtyWithin >= returned) continue;
        line.returnedQty = returned;
        changed = true;
    }
    // Also keeps the due from being cut, and the note from being added, a second time.
    if (!changed) return std::nullopt;
    marked.dueAmount = std::max(0.0, sale.dueAmount - dueCut);
    // Less than a hundredth left over from floating-point subtraction counts as paid.
    marked.isPaid = marked.dueAmount <= 0.009;
    marked.notes = withNoteLine(sale.notes, QStringLiteral("Credit note ") + creditNo);
    return marked;
}

}  // namespace morvane
