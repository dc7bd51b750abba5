// Conversion between customer payments and their stored form.
#include "features/customer/data/customer_payment_model.h"

namespace morvane {

// The payment's date must be valid, as Qt gives no defined milliseconds otherwise. The customer id
// and bill id may be empty and are copied as they are.
CustomerPaymentModel CustomerPaymentModel::fromEntity(const CustomerPayment& payment) {
    CustomerPaymentModel model;
    model.id = payment.id;
    model.customerId = payment.customerId;
    model.customerMobile = payment.customerMobile;
    model.billId = payment.billId;
    model.amount = payment.amount;
    model.paymentMode = payment.paymentMode;
    model.note = payment.note;
    model.createdAtMs = payment.createdAt.toMSecsSinceEpoch();
    return model;
}

// Has to mirror fromEntity field by field, in the declaration order of CustomerPayment. Only the
// instant of the date is stored, so that is all that can be restored.
CustomerPayment CustomerPaymentModel::toEntity() const {
    return CustomerPayment{
        .id = id,
        .customerId = customerId,
        .customerMobile = customerMobile,
        .billId = billId,
        .amount = amount,
        .paymentMode = paymentMode,
        .note = note,
        .createdAt = QDateTime::fromMSecsSinceEpoch(createdAtMs),
    };
}

}  // namespace morvane
