// Conversions between the stored bill and its record, with the repairs of older records.
#include "features/order/data/bill_model.h"

namespace morvane {

namespace {

// Lies just under 0.01, so a single hundredth counts as an amount while smaller rounding residues
// do not.
constexpr double kCountsAbove = 0.009;

// Members left out of a braced result stay 0, which lets `tendersOf` name only the tender that
// took the total.
struct Tenders {
    double cash = 0;
    double card = 0;
    double upi = 0;
    double due = 0;
};

// A record written before bills kept tenders has none of them: the bill's method took the total.
// Any stored tender, even all zero (a credit note, an exchange the credit settled), stands as is.
Tenders tendersOf(const BillModel& model, PaymentMethod method) {
    // Tests whether a tender is present, not its size: a stored 0 counts as stored.
    const bool stored = model.cashAmount || model.cardAmount || model.upiAmount || model.dueAmount;
    // One stored tender is enough to turn the fallback off. With only cash of 50 stored for a
    // total of 80, the result is cash 50 and zeros, and the other 30 is not assigned.
    if (stored)
        return {model.cashAmount.value_or(0), model.cardAmount.value_or(0), model.upiAmount.value_or(0),
                model.dueAmount.value_or(0)};
    // For a total of 250 and the method upi this gives upi 250 and 0 for the rest.
    switch (method) {
        case PaymentMethod::cash:
            return {.cash = model.total};
        case PaymentMethod::card:
            return {.card = model.total};
        case PaymentMethod::upi:
            return {.upi = model.total};
        case PaymentMethod::due:
            return {.due = model.total};
        // The total alone does not tell how it was shared out, so no tender is made up.
        case PaymentMethod::split:
            return {};
    }
    // Reached only by a value outside the named methods.
    return {};
}

}  // namespace

// A bill that came through `toEntity` has its tenders and GST split filled in, so a model made
// from it stores them, and later reads take the tenders as they stand.
BillModel BillModel::fromEntity(const Bill& bill) {
    BillModel model;
    model.id = bill.id;
    model.billNo = bill.billNo;
    model.createdAtMs = bill.createdAt.toMSecsSinceEpoch();
    for (const BillLineItem& line : bill.items) model.items.append(BillLineItemModel::fromEntity(line));
    model.subtotal = bill.subtotal;
    model.discountType = discountTypeName(bill.discountType);
    model.discountValue = bill.discountValue;
    model.discountAmount = bill.discountAmount;
    model.gstPercent = bill.gstPercent;
    model.gstAmount = bill.gstAmount;
    model.total = bill.total;
    model.paymentMethod = paymentMethodName(bill.paymentMethod);
    model.isPaid = bill.isPaid;
    model.isVoided = bill.isVoided;
    model.customerName = bill.customerName;
    model.customerMobile = bill.customerMobile;
    model.notes = bill.notes;
    model.cashAmount = bill.cashAmount;
    model.cardAmount = bill.cardAmount;
    model.upiAmount = bill.upiAmount;
    model.dueAmount = bill.dueAmount;
    model.cgstAmount = bill.cgstAmount;
    model.sgstAmount = bill.sgstAmount;
    model.igstAmount = bill.igstAmount;
    model.isInterstate = bill.isInterstate;
    model.shopGstin = bill.shopGstin;
    model.customerGstin = bill.customerGstin;
    model.tableId = bill.tableId;
    model.tableLabel = bill.tableLabel;
    model.waiterName = bill.waiterName;
    model.guestCount = bill.guestCount;
    model.sessionId = bill.sessionId;
    model.roundOffAmount = bill.roundOffAmount;
    model.gstInclusive = bill.gstInclusive;
    model.tokenNo = bill.tokenNo;
    model.provisionalNo = bill.provisionalNo;
    model.serviceChargeAmount = bill.serviceChargeAmount;
    model.cashReceived = bill.cashReceived;
    return model;
}

// The repairs go into the returned bill only. The model keeps what was stored, so an old record is
// repaired anew on each read until a model made from the bill replaces it.
Bill BillModel::toEntity() const {
    Bill bill;
    bill.id = id;
    bill.billNo = billNo;
    // Gives the instant in the local time of the machine that reads it; the zone the bill was made
    // in is not stored.
    bill.createdAt = QDateTime::fromMSecsSinceEpoch(createdAtMs);
    for (const BillLineItemModel& line : items) bill.items.append(line.toEntity());
    bill.subtotal = subtotal;
    // The model holds the name as text while the bill holds a parsed value, so an unknown name is
    // not carried through the bill and back.
    bill.discountType = discountTypeFromName(discountType);
    bill.discountValue = discountValue;
    bill.discountAmount = discountAmount;
    bill.gstPercent = gstPercent;
    bill.gstAmount = gstAmount;
    bill.cgstAmount = cgstAmount;
    bill.sgstAmount = sgstAmount;
    bill.igstAmount = igstAmount;
    // Records of before the split kept only the total GST.
    if (cgstAmount + sgstAmount + igstAmount < kCountsAbove && gstAmount > kCountsAbove) {
        // An interstate bill has the whole tax as IGST. Otherwise it is halved: a `gstAmount` of
        // 18 becomes 9 CGST and 9 SGST.
        if (isInterstate) {
            bill.igstAmount = gstAmount;
        } else {
            bill.cgstAmount = gstAmount / 2;
            bill.sgstAmount = gstAmount / 2;
        }
    }
    bill.isInterstate = isInterstate;
    bill.shopGstin = shopGstin;
    bill.customerGstin = customerGstin;
    bill.total = total;
    bill.paymentMethod = paymentMethodFromName(paymentMethod);
    // Needs the method parsed just above, since a record without tenders is filled by it.
    const Tenders tenders = tendersOf(*this, bill.paymentMethod);
    bill.cashAmount = tenders.cash;
    bill.cardAmount = tenders.card;
    bill.upiAmount = tenders.upi;
    bill.dueAmount = tenders.due;
    bill.isPaid = isPaid;
    bill.isVoided = isVoided;
    bill.customerName = customerName;
    bill.customerMobile = customerMobile;
    bill.notes = notes;
    bill.tableId = tableId;
    bill.tableLabel = tableLabel;
    bill.waiterName = waiterName;
    bill.guestCount = guestCount;
    bill.sessionId = sessionId;
    bill.roundOffAmount = roundOffAmount;
    bill.gstInclusive = gstInclusive;
    bill.serviceChargeAmount = serviceChargeAmount;
    bill.cashReceived = cashReceived;
    bill.tokenNo = tokenNo;
    bill.provisionalNo = provisionalNo;
    return bill;
}

}  // namespace morvane
