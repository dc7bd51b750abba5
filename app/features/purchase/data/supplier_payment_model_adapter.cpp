// The field layout of supplier payment records.
#include "features/purchase/data/supplier_payment_model_adapter.h"

#include "core/data/stored_fields.h"
#include "stowbox/binary/binary_reader.h"

namespace morvane {

std::shared_ptr<SupplierPaymentModel> SupplierPaymentModelAdapter::read(stowbox::BinaryReader& reader) const {
    const stowbox::RecordFields fields = reader.readFields();
    const StoredFields stored(fields, "SupplierPaymentModel");
    auto model = std::make_shared<SupplierPaymentModel>();
    // The id has to be a text even when it is made of digits; a record holding it as an integer is
    // refused.
    model->id = stored.requiredText(0);
    model->supplierId = stored.requiredText(1);
    model->invoiceId = stored.text(2);
    // An integer 500 reads as 500.0, and a missing or null amount as 0. A text such as "500" is
    // refused.
    model->amount = stored.number(3, 0);
    // "cash" stands in only for a missing or null field; a stored empty text stays empty.
    model->paymentMode = stored.text(4, QStringLiteral("cash"));
    model->note = stored.text(5);
    model->createdAtMs = stored.requiredInteger(6);
    return model;
}

void SupplierPaymentModelAdapter::write(stowbox::BinaryWriter& writer,
                                        const SupplierPaymentModel& model) const {
    // The numbers must match those in read(). The amount is a double, so even a whole 500 is
    // written as a real.
    writeStoredFields(writer, {
                                  {0, storedText(model.id)},
                                  {1, storedText(model.supplierId)},
                                  {2, storedText(model.invoiceId)},
                                  {3, model.amount},
                                  {4, storedText(model.paymentMode)},
                                  {5, storedText(model.note)},
                                  {6, model.createdAtMs},
                              });
}

}  // namespace morvane
