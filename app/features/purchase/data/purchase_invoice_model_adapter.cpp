// The field layout of purchase invoice records.
#include "features/purchase/data/purchase_invoice_model_adapter.h"

#include <span>
#include <vector>

#include "core/data/stored_fields.h"
#include "stowbox/binary/binary_reader.h"

namespace morvane {

// The numbers are the stored format and must agree with write; giving one a new meaning would
// misread records already stored. A required field that is absent or null makes the record
// unreadable, while the others fall back to a default in that case. A value of the wrong kind is
// refused even where there is a default.
std::shared_ptr<PurchaseInvoiceModel> PurchaseInvoiceModelAdapter::read(stowbox::BinaryReader& reader) const {
    const stowbox::RecordFields fields = reader.readFields();
    const StoredFields stored(fields, "PurchaseInvoiceModel");
    auto model = std::make_shared<PurchaseInvoiceModel>();
    model->id = stored.requiredText(0);
    model->invoiceNo = stored.requiredText(1);
    model->supplierId = stored.requiredText(2);
    model->supplierName = stored.requiredText(3);
    model->dateMs = stored.requiredInteger(4);
    // "[]" decodes to an invoice without lines.
    model->linesJson = stored.text(5, QStringLiteral("[]"));
    model->subtotal = stored.requiredReal(6);
    model->paidAmount = stored.real(7, 0);
    model->dueAmount = stored.real(8, 0);
    model->paymentMode = stored.text(9, QStringLiteral("cash"));
    model->notes = stored.text(10);
    model->createdAtMs = stored.requiredInteger(11);
    // No default here: 0 would claim that nothing was paid at entry, where the record simply
    // doesn't say.
    model->paidAtEntry = stored.optionalReal(12);
    model->supplierGstin = stored.optionalText(13);
    // These flags are read on their own, but toEntity looks at them only if field 13 was present.
    model->costIncludesGst = stored.boolean(14, false);
    model->interstate = stored.boolean(15, false);
    return model;
}

void PurchaseInvoiceModelAdapter::write(stowbox::BinaryWriter& writer,
                                        const PurchaseInvoiceModel& model) const {
    // These twelve are written for every invoice, even when empty or 0; fields 12 to 15 follow
    // only where known, which keeps the numbers rising.
    std::vector<StoredField> fields{
        {0, storedText(model.id)},
        {1, storedText(model.invoiceNo)},
        {2, storedText(model.supplierId)},
        {3, storedText(model.supplierName)},
        {4, model.dateMs},
        {5, storedText(model.linesJson)},
        {6, model.subtotal},
        {7, model.paidAmount},
        {8, model.dueAmount},
        {9, storedText(model.paymentMode)},
        {10, storedText(model.notes)},
        {11, model.createdAtMs},
    };
    // What an invoice does not know (its paid-at-entry part, its GST) is left out, as invoices
    // were stored before it was kept; a reader then tells "not known" from a value.
    if (model.paidAtEntry) fields.emplace_back(12, *model.paidAtEntry);
    // The three go in together or not at all. The test is whether the optional is set, so an
    // unregistered supplier's "" is stored too.
    if (model.supplierGstin) {
        fields.emplace_back(13, storedText(*model.supplierGstin));
        fields.emplace_back(14, model.costIncludesGst);
        fields.emplace_back(15, model.interstate);
    }
    writeStoredFields(writer, std::span<const StoredField>(fields));
}

}  // namespace morvane
