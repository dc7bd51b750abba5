// The stored form of a supplier payment in the box "supplier_payments".
#pragma once

#include <QString>

#include <cstdint>

#include "features/purchase/domain/supplier_payment.h"
#include "stowbox/object/stowbox_object.h"

namespace morvane {

class SupplierPaymentModel final : public stowbox::StowboxObject {
public:
    QString id;  // any text: older records carry the recording time in ms, newer ones a UUID
    QString supplierId;
    QString invoiceId;
    double amount = 0;
    QString paymentMode;
    QString note;
    std::int64_t createdAtMs = 0;  // ms since the epoch, rounded down

    static SupplierPaymentModel fromEntity(const SupplierPayment& payment);
    SupplierPayment toEntity() const;

    friend bool operator==(const SupplierPaymentModel&, const SupplierPaymentModel&) = default;
};

}  // namespace morvane
