/*
 * Derives the next sale state from the present one by laying a sparse set of changes over a full
 * copy, and gathers the sale's charge inputs for the totals.
 */
#include "features/billing/presentation/bloc/billing_state.h"

namespace morvane {

namespace {

// An absent value keeps the field, while a present one overwrites it even when it is zero, false
// or empty: a present empty cart list empties the cart.
template <class T>
void replace(T& field, const std::optional<T>& value) {
    if (value) field = *value;
}

// An absent value already means "keep", so emptying an optional field needs the separate flag.
template <class T>
void replaceOrClear(std::optional<T>& field, const std::optional<T>& value, bool clear) {
    if (clear)
        field.reset();
    else if (value)
        field = value;
}

}  // namespace

BillingState BillingState::copyWith(const BillingStateChanges& changes) const {
    BillingState next = *this;
    replace(next.cartItems, changes.cartItems);
    // The kind goes back to its default with the text, since equality compares both: a leftover
    // lowStock would make two error-free states differ.
    if (changes.clearError) {
        next.error.reset();
        next.errorKind = SaleErrorKind::refusal;
    } else if (changes.error) {
        next.error = changes.error->text;
        next.errorKind = changes.error->kind;
    }
    replace(next.isPrinting, changes.isPrinting);
    replace(next.printSuccess, changes.printSuccess);
    replaceOrClear(next.printMessage, changes.printMessage, changes.clearPrintMessage);
    replace(next.billCompleted, changes.billCompleted);
    replaceOrClear(next.lastCompletedBill, changes.lastCompletedBill, changes.clearLastBill);
    replace(next.isSaving, changes.isSaving);
    replace(next.isQuickPrinting, changes.isQuickPrinting);
    replace(next.discountType, changes.discountType);
    replace(next.discountValue, changes.discountValue);
    replace(next.gstPercent, changes.gstPercent);
    replace(next.isInterstate, changes.isInterstate);
    replace(next.customerGstin, changes.customerGstin);
    replace(next.paymentMethod, changes.paymentMethod);
    replace(next.cashAmount, changes.cashAmount);
    replace(next.cardAmount, changes.cardAmount);
    replace(next.upiAmount, changes.upiAmount);
    replace(next.dueAmount, changes.dueAmount);
    replace(next.customerName, changes.customerName);
    replace(next.customerMobile, changes.customerMobile);
    replace(next.tableLabel, changes.tableLabel);
    replace(next.orderNote, changes.orderNote);
    // The two service charge fields are replaced independently, so a caller switching from flat 20
    // to 5 percent must also pass flat 0, or both remain set.
    replace(next.serviceChargePercent, changes.serviceChargePercent);
    replace(next.serviceChargeFlat, changes.serviceChargeFlat);
    return next;
}

BillCharges BillingState::charges() const {
    return {.discountType = discountType,
            .discountValue = discountValue,
            .gstPercent = gstPercent,
            .isInterstate = isInterstate,
            .serviceChargePercent = serviceChargePercent,
            .serviceChargeFlat = serviceChargeFlat};
}

}  // namespace morvane
