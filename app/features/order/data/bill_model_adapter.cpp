// Field layout of the stored bill.
#include "features/order/data/bill_model_adapter.h"

#include "core/data/stored_fields.h"
#include "features/order/domain/walk_in_customer.h"
#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/binary_writer.h"

namespace morvane {

// Maps a bill to and from numbered fields 0 to 37, where the number and not the order of the lines
// ties `read` to `write`. Reading wraps the record's fields in a checker that raises for a missing
// required field or one of the wrong kind, and fills in defaults for fields a record may lack. The
// model keeps what was stored, including names it does not know and tenders that are missing;
// `BillModel::toEntity` interprets them later. A field number that changes in one method must
// change in the other, and bills already stored would then be misread.
std::shared_ptr<BillModel> BillModelAdapter::read(stowbox::BinaryReader& reader) const {
    const stowbox::RecordFields fields = reader.readFields();
    const StoredFields stored(fields, "BillModel");
    auto model = std::make_shared<BillModel>();
    model->id = stored.requiredText(0);
    model->billNo = stored.requiredText(1);
    model->createdAtMs = stored.requiredInteger(2);
    // Each line is a nested record, read through the adapter registered for `BillLineItemModel`; a
    // list holding anything else, such as a text, makes the whole bill unreadable.
    model->items = stored.requiredRecordList<BillLineItemModel>(3, "BillLineItemModel");
    model->subtotal = stored.requiredReal(4);
    // Kept as text, so a name like "coupon" is written back as it was although the entity falls
    // back to no discount.
    model->discountType = stored.text(5, QStringLiteral("none"));
    model->discountValue = stored.real(6, 0);
    model->discountAmount = stored.real(7, 0);
    model->gstPercent = stored.real(8, 0);
    model->gstAmount = stored.real(9, 0);
    model->total = stored.requiredReal(10);
    model->paymentMethod = stored.text(11, QStringLiteral("cash"));
    // A record without this flag counts as paid, while one without field 13 counts as not voided.
    model->isPaid = stored.boolean(12, true);
    model->isVoided = stored.boolean(13, false);
    model->customerName = stored.text(14, kWalkInCustomer);
    model->customerMobile = stored.text(15);
    model->notes = stored.text(16);
    // The four tenders stay empty when absent instead of becoming 0, because a stored zero has a
    // meaning of its own. Without them a "upi" bill of 118 gets its 118 from the method; with a
    // stored 0 it keeps 0.
    model->cashAmount = stored.optionalReal(17);
    model->cardAmount = stored.optionalReal(18);
    model->upiAmount = stored.optionalReal(19);
    model->dueAmount = stored.optionalReal(20);
    // Zeros here can mean that the record has no split; the entity then derives one from
    // `gstAmount` and `isInterstate`.
    model->cgstAmount = stored.real(21, 0);
    model->sgstAmount = stored.real(22, 0);
    model->igstAmount = stored.real(23, 0);
    model->isInterstate = stored.boolean(24, false);
    model->shopGstin = stored.text(25);
    model->customerGstin = stored.text(26);
    model->tableId = stored.text(27);
    model->tableLabel = stored.text(28);
    model->waiterName = stored.text(29);
    model->guestCount = static_cast<int>(stored.integer(30, 0));
    model->sessionId = stored.text(31);
    // `number` also takes an integer, so a stored -1 reads as -1.0, where `real` above refuses an
    // integer.
    model->roundOffAmount = stored.number(32, 0);
    model->gstInclusive = stored.boolean(33, false);
    model->tokenNo = stored.text(34);
    model->serviceChargeAmount = stored.number(35, 0);
    model->provisionalNo = stored.text(36);
    model->cashReceived = stored.number(37, 0);
    return model;
}

void BillModelAdapter::write(stowbox::BinaryWriter& writer, const BillModel& model) const {
    // All 38 fields are written, defaults too, so a bill written again no longer depends on the
    // defaults in `read`. An empty tender must still read back as empty, which is why the tenders
    // go through `storedReal` and not through a fallback to 0.
    writeStoredFields(writer, {
                                  {0, storedText(model.id)},
                                  {1, storedText(model.billNo)},
                                  {2, model.createdAtMs},
                                  {3, storedRecordList(model.items)},
                                  {4, model.subtotal},
                                  {5, storedText(model.discountType)},
                                  {6, model.discountValue},
                                  {7, model.discountAmount},
                                  {8, model.gstPercent},
                                  {9, model.gstAmount},
                                  {10, model.total},
                                  {11, storedText(model.paymentMethod)},
                                  {12, model.isPaid},
                                  {13, model.isVoided},
                                  {14, storedText(model.customerName)},
                                  {15, storedText(model.customerMobile)},
                                  {16, storedText(model.notes)},
                                  {17, storedReal(model.cashAmount)},
                                  {18, storedReal(model.cardAmount)},
                                  {19, storedReal(model.upiAmount)},
                                  {20, storedReal(model.dueAmount)},
                                  {21, model.cgstAmount},
                                  {22, model.sgstAmount},
                                  {23, model.igstAmount},
                                  {24, model.isInterstate},
                                  {25, storedText(model.shopGstin)},
                                  {26, storedText(model.customerGstin)},
                                  {27, storedText(model.tableId)},
                                  {28, storedText(model.tableLabel)},
                                  {29, storedText(model.waiterName)},
                                  {30, model.guestCount},
                                  {31, storedText(model.sessionId)},
                                  {32, model.roundOffAmount},
                                  {33, model.gstInclusive},
                                  {34, storedText(model.tokenNo)},
                                  {35, model.serviceChargeAmount},
                                  {36, storedText(model.provisionalNo)},
                                  {37, model.cashReceived},
                              });
}

}  // namespace morvane
