// The one sale in progress as an immutable value: the cart, the checkout inputs, and what the
// last save or print left to tell the cashier.
#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

#include "features/billing/domain/bill_totals.h"
#include "features/billing/domain/cart_item.h"
#include "features/order/domain/bill.h"
#include "features/order/domain/discount_type.h"
#include "features/order/domain/payment_method.h"
#include "features/order/domain/walk_in_customer.h"

namespace morvane {

struct BillingStateChanges;

// How a screen shows the sale's error, so that none reads its words: a stock refusal as the stock
// snack bar, a lot near expiry as a warning, anything else as an error.
enum class SaleErrorKind { refusal, lowStock, outOfStock, nearExpiry };

// An error of the sale with its kind, as the bloc's steps hand it on; a text alone is a refusal.
struct SaleError {
    SaleError(QString shown, SaleErrorKind of = SaleErrorKind::refusal) : text(std::move(shown)), kind(of) {}

    QString text;  // in the screens' language
    SaleErrorKind kind;

    bool operator==(const SaleError&) const = default;
};

// The field order is the order of equality.
struct BillingState {
    QList<CartItem> cartItems{};
    std::optional<QString> error{};  // a refusal, a failure, or a warning that did not stop the action
    SaleErrorKind errorKind = SaleErrorKind::refusal;  // of `error`
    bool isPrinting = false;
    bool printSuccess = false;
    std::optional<QString> printMessage{};
    bool billCompleted = false;
    std::optional<Bill> lastCompletedBill{};
    bool isSaving = false;  // from a checkout's save until it is saved or refused
    bool isQuickPrinting = false;
    DiscountType discountType = DiscountType::none;
    double discountValue = 0;  // rupees (flat) or percent, as entered
    double gstPercent = 0;     // for items without a rate of their own
    bool isInterstate = false;
    QString customerGstin{};  // trimmed, upper case
    PaymentMethod paymentMethod = PaymentMethod::cash;
    double cashAmount = 0;
    double cardAmount = 0;
    double upiAmount = 0;
    double dueAmount = 0;
    QString customerName = kWalkInCustomer;
    QString customerMobile{};  // as entered
    QString tableLabel{};      // trimmed
    QString orderNote{};       // trimmed
    std::optional<Bill> editingBill{};  // the saved bill this sale replaces; none for a new sale
    double serviceChargePercent = 0;
    double serviceChargeFlat = 0;  // 0 while the percentage is above 0

    // Only the flags empty the optional fields, and each wins over a value given with it. The
    // bill being edited is never changed here: only loading a bill sets it, only clearing empties it.
    BillingState copyWith(const BillingStateChanges& changes) const;

    BillCharges charges() const;
    // Every amount of the sale under the shop's switches as they are now.
    BillTotals totals(const BillPricing& pricing) const { return BillTotals::compute(cartItems, charges(), pricing); }

    bool operator==(const BillingState&) const = default;
};

struct BillingStateChanges {
    std::optional<QList<CartItem>> cartItems{};
    std::optional<SaleError> error{};  // sets the state's error and its kind
    std::optional<bool> isPrinting{};
    std::optional<bool> printSuccess{};
    std::optional<QString> printMessage{};
    std::optional<bool> billCompleted{};
    std::optional<Bill> lastCompletedBill{};
    std::optional<bool> isSaving{};
    std::optional<bool> isQuickPrinting{};
    std::optional<DiscountType> discountType{};
    std::optional<double> discountValue{};
    std::optional<double> gstPercent{};
    std::optional<bool> isInterstate{};
    std::optional<QString> customerGstin{};
    std::optional<PaymentMethod> paymentMethod{};
    std::optional<double> cashAmount{};
    std::optional<double> cardAmount{};
    std::optional<double> upiAmount{};
    std::optional<double> dueAmount{};
    std::optional<QString> customerName{};
    std::optional<QString> customerMobile{};
    std::optional<QString> tableLabel{};
    std::optional<QString> orderNote{};
    std::optional<double> serviceChargePercent{};
    std::optional<double> serviceChargeFlat{};
    bool clearError = false;
    bool clearPrintMessage = false;
    bool clearLastBill = false;
};

}  // namespace morvane
