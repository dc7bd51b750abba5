// The field layout of customer records.
#include "features/customer/data/customer_model_adapter.h"

#include "core/data/stored_fields.h"
#include "stowbox/binary/binary_reader.h"

namespace morvane {

// Looks each value up by field number, not by its position in the record. The numbers must stay
// equal to those in write.
std::shared_ptr<CustomerModel> CustomerModelAdapter::read(stowbox::BinaryReader& reader) const {
    const stowbox::RecordFields fields = reader.readFields();
    const StoredFields stored(fields, "CustomerModel");
    auto model = std::make_shared<CustomerModel>();
    model->id = stored.requiredText(0);
    model->name = stored.requiredText(1);
    model->mobile = stored.requiredText(2);
    model->gstin = stored.text(3);
    // The 0 stands in for an absent or null field only. A credit limit stored as the integer 5000
    // instead of the real 5000.0 makes the record unreadable.
    model->creditLimit = stored.real(4, 0);
    model->notes = stored.text(5);
    model->createdAtMs = stored.requiredInteger(6);
    model->updatedAtMs = stored.requiredInteger(7);
    // Older records end before fields 8 and 9, so these two must keep a default for such records
    // to load.
    model->openingDue = stored.real(8, 0);
    model->address = stored.text(9);
    return model;
}

void CustomerModelAdapter::write(stowbox::BinaryWriter& writer, const CustomerModel& model) const {
    // The numbers are the stored format: reusing or swapping one would misread records already in
    // the box, so a new field needs an unused number.
    writeStoredFields(writer, {
                                  {0, storedText(model.id)},
                                  {1, storedText(model.name)},
                                  {2, storedText(model.mobile)},
                                  {3, storedText(model.gstin)},
                                  {4, model.creditLimit},
                                  {5, storedText(model.notes)},
                                  {6, model.createdAtMs},
                                  {7, model.updatedAtMs},
                                  {8, model.openingDue},
                                  {9, storedText(model.address)},
                              });
}

}  // namespace morvane
