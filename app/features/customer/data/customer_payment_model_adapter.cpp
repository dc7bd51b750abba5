// The field layout of customer payment records.
#include "features/customer/data/customer_payment_model_adapter.h"

#include "core/data/stored_fields.h"
#include "stowbox/binary/binary_reader.h"

namespace morvane {

// Looks values up by the same field numbers that write uses. A missing required field fails the
// whole record, so no half-filled payment is returned.
std::shared_ptr<CustomerPaymentModel> CustomerPaymentModelAdapter::read(stowbox::BinaryReader& reader) const {
    const stowbox::RecordFields fields = reader.readFields();
    const StoredFields stored(fields, "CustomerPaymentModel");
    auto model = std::make_shared<CustomerPaymentModel>();
    model->id = stored.requiredText(0);
    // Required means present, not filled: a payment stored with an empty customer id loads and
    // keeps it empty.
    model->customerId = stored.requiredText(1);
    model->customerMobile = stored.requiredText(2);
    model->billId = stored.text(3);
    // Unlike the amounts of a customer, this one has no default, so a record without it is refused
    // and not read as a payment of 0.
    model->amount = stored.requiredReal(4);
    model->paymentMode = stored.text(5, QStringLiteral("cash"));
    model->note = stored.text(6);
    model->createdAtMs = stored.requiredInteger(7);
    return model;
}

void CustomerPaymentModelAdapter::write(stowbox::BinaryWriter& writer,
                                        const CustomerPaymentModel& model) const {
    // The numbers are the stored format and must match read. The amount goes in as a double and
    // the time as a 64-bit integer, the kinds read insists on.
    writeStoredFields(writer, {
                                  {0, storedText(model.id)},
                                  {1, storedText(model.customerId)},
                                  {2, storedText(model.customerMobile)},
                                  {3, storedText(model.billId)},
                                  {4, model.amount},
                                  {5, storedText(model.paymentMode)},
                                  {6, storedText(model.note)},
                                  {7, model.createdAtMs},
                              });
}

}  // namespace morvane
