// Reads and writes customer payment records field by field.
#pragma once

#include "features/customer/data/customer_payment_model.h"
#include "stowbox/registry/type_adapter.h"

namespace morvane {

class CustomerPaymentModelAdapter final : public stowbox::TypeAdapter<CustomerPaymentModel> {
public:
    static constexpr int kTypeId = 7;

    int typeId() const override { return kTypeId; }
    // Fields 0, 1, 2, 4 and 7 are required; a missing payment mode is "cash".
    std::shared_ptr<CustomerPaymentModel> read(stowbox::BinaryReader& reader) const override;
    void write(stowbox::BinaryWriter& writer, const CustomerPaymentModel& model) const override;
};

}  // namespace morvane
