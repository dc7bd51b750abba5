// Conversion between supplier payments and their stored form.
#include "features/purchase/data/supplier_payment_model.h"

namespace morvane {

SupplierPaymentModel SupplierPaymentModel::fromEntity(const SupplierPayment& payment) {
    SupplierPaymentModel model;
    model.id = payment.id;
    model.supplierId = payment.supplierId;
    model.invoiceId = payment.invoiceId;
    model.amount = payment.amount;
    model.paymentMode = payment.paymentMode;
    model.note = payment.note;
    // Keeps the instant in milliseconds and drops any time zone; toEntity() returns that instant
    // in local time.
    model.createdAtMs = payment.createdAt.toMSecsSinceEpoch();
    return model;
}

// An empty paymentMode passes through unchanged in both directions. The "cash" default belongs to
// the adapter, which applies it while reading a record.
SupplierPayment SupplierPaymentModel::toEntity() const {
    return SupplierPayment{
        .id = id,
        .supplierId = supplierId,
        .invoiceId = invoiceId,
        .amount = amount,
        .paymentMode = paymentMode,
        .note = note,
        .createdAt = QDateTime::fromMSecsSinceEpoch(createdAtMs),
    };
}

}  // namespace morvane
