// Reads and writes expense records field by field.
#pragma once

#include "features/expense/data/expense_model.h"
#include "stowbox/registry/type_adapter.h"

namespace morvane {

class ExpenseModelAdapter final : public stowbox::TypeAdapter<ExpenseModel> {
public:
    static constexpr int kTypeId = 5;

    int typeId() const override { return kTypeId; }
    // Fields 0 to 4 and 6 are required; missing notes are empty and a missing payment mode "cash".
    std::shared_ptr<ExpenseModel> read(stowbox::BinaryReader& reader) const override;
    void write(stowbox::BinaryWriter& writer, const ExpenseModel& model) const override;
};

}  // namespace morvane
