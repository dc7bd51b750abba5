// The field layout of expense records.
#include "features/expense/data/expense_model_adapter.h"

#include "core/data/stored_fields.h"
#include "stowbox/binary/binary_reader.h"

namespace morvane {

// The field numbers are the storage contract with write(): a number changed on one side only would
// make stored records fail or land in the wrong member.
std::shared_ptr<ExpenseModel> ExpenseModelAdapter::read(stowbox::BinaryReader& reader) const {
    const stowbox::RecordFields fields = reader.readFields();
    const StoredFields stored(fields, "ExpenseModel");
    auto model = std::make_shared<ExpenseModel>();
    model->id = stored.requiredText(0);
    model->title = stored.requiredText(1);
    model->category = stored.requiredText(2);
    // The kind must match too: a whole amount stored as an integer is refused, not converted.
    model->amount = stored.requiredReal(3);
    model->dateMs = stored.requiredInteger(4);
    model->notes = stored.text(5);
    model->createdAtMs = stored.requiredInteger(6);
    model->paymentMode = stored.text(7, QStringLiteral("cash"));
    return model;
}

// Each value's C++ type decides its stored kind: the double amount is written as a real even when
// whole, and the two int64 times as integers, which is what read() asks for.
void ExpenseModelAdapter::write(stowbox::BinaryWriter& writer, const ExpenseModel& model) const {
    writeStoredFields(writer, {
                                  {0, storedText(model.id)},
                                  {1, storedText(model.title)},
                                  {2, storedText(model.category)},
                                  {3, model.amount},
                                  {4, model.dateMs},
                                  {5, storedText(model.notes)},
                                  {6, model.createdAtMs},
                                  {7, storedText(model.paymentMode)},
                              });
}

}  // namespace morvane
