// The field layout of supplier records.
#include "features/purchase/data/supplier_model_adapter.h"

#include "core/data/stored_fields.h"
#include "stowbox/binary/binary_reader.h"

namespace morvane {

// Fields are looked up by number, not by position, so a record may hold them in another order, and
// a number not asked for here is ignored.
std::shared_ptr<SupplierModel> SupplierModelAdapter::read(stowbox::BinaryReader& reader) const {
    const stowbox::RecordFields fields = reader.readFields();
    const StoredFields stored(fields, "SupplierModel");
    auto model = std::make_shared<SupplierModel>();
    model->id = stored.requiredText(0);
    model->name = stored.requiredText(1);
    model->mobile = stored.text(2);
    model->address = stored.text(3);
    model->notes = stored.text(4);
    model->createdAtMs = stored.requiredInteger(5);
    // Optional because records stored before this field existed end at field 5; a missing or null
    // value gives an empty text.
    model->gstin = stored.text(6);
    return model;
}

// The numbers must stay paired with those in read(). Giving a number a new meaning would load
// existing records into the wrong members, so a new field takes a new number.
void SupplierModelAdapter::write(stowbox::BinaryWriter& writer, const SupplierModel& model) const {
    writeStoredFields(writer, {
                                  {0, storedText(model.id)},
                                  {1, storedText(model.name)},
                                  {2, storedText(model.mobile)},
                                  {3, storedText(model.address)},
                                  {4, storedText(model.notes)},
                                  {5, model.createdAtMs},
                                  {6, storedText(model.gstin)},
                              });
}

}  // namespace morvane
