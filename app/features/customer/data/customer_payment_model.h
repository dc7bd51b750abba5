// The stored form of a customer payment in the box "customer_payments".
#pragma once

#include <QString>

#include <cstdint>

#include "features/customer/domain/customer_payment.h"
#include "stowbox/object/stowbox_object.h"

namespace morvane {

class CustomerPaymentModel final : public stowbox::StowboxObject {
public:
    QString id;
    QString customerId;
    QString customerMobile;
    QString billId;
    double amount = 0;
    QString paymentMode;
    QString note;
    std::int64_t createdAtMs = 0;  // ms since the epoch, rounded down

    static CustomerPaymentModel fromEntity(const CustomerPayment& payment);
    CustomerPayment toEntity() const;

    friend bool operator==(const CustomerPaymentModel&, const CustomerPaymentModel&) = default;
};

}  // namespace morvane
