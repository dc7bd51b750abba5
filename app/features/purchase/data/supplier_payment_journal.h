// The undo journal of a supplier payment, "supplier_payment_journal_v1" in the box "settings":
// what the paid-down invoices held before and the payment's id, flushed before either box is
// touched. Its deletion is the point of commit: a journal found standing means the payment never
// finished, and settling it puts the invoices back and takes the payment out, so the invoices are
// never paid down without their payment record and a retry pays once.
#pragma once

#include <QString>

#include <vector>

#include "features/purchase/data/purchase_invoice_model.h"
#include "features/purchase/data/supplier_payment_model.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class SupplierPaymentJournal final {
public:
    static constexpr const char* kKey = "supplier_payment_journal_v1";

    struct Boxes {
        stowbox::Box<PurchaseInvoiceModel> invoices;
        stowbox::Box<SupplierPaymentModel> payments;
        stowbox::Box<stowbox::Value> settings;
    };

    explicit SupplierPaymentJournal(Boxes boxes);

    // Writes and flushes the undo record; box errors reach the caller.
    void begin(const QString& paymentId, const std::vector<PurchaseInvoiceModel>& before);
    // The point of commit.
    void commit();
    // Undoes a payment left standing, if any. Throws when the journal cannot be read or the undo
    // cannot be written; the journal then stays for the next try.
    void settle();

private:
    Boxes m_boxes;
};

}  // namespace morvane
