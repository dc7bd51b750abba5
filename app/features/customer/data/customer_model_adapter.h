// Reads and writes customer records field by field.
#pragma once

#include "features/customer/data/customer_model.h"
#include "stowbox/registry/type_adapter.h"

namespace morvane {

class CustomerModelAdapter final : public stowbox::TypeAdapter<CustomerModel> {
public:
    static constexpr int kTypeId = 6;

    int typeId() const override { return kTypeId; }
    // Fields 0, 1, 2, 6 and 7 are required; the others default to empty text or 0.
    std::shared_ptr<CustomerModel> read(stowbox::BinaryReader& reader) const override;
    void write(stowbox::BinaryWriter& writer, const CustomerModel& model) const override;
};

}  // namespace morvane
