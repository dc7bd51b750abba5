// The write-ahead journal of new purchase invoices, "purchase_journal_v1" in the box "settings":
// an invoice goes in whole, flushed, before the invoice record and the first of its stock
// movements are written, and leaves only after the last movement. A journal entry found at start
// (or by a retry of the same invoice) is finished from what stands: the invoice stored again and
// every line without its movement posted, so a line is never posted twice.
#pragma once

#include <vector>

#include "features/purchase/data/purchase_invoice_model.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class PurchaseEntryJournal final {
public:
    static constexpr const char* kKey = "purchase_journal_v1";

    explicit PurchaseEntryJournal(stowbox::Box<stowbox::Value> settings);

    // Adds the invoice (replacing an entry of the same id) and flushes; box errors reach the caller.
    void begin(const PurchaseInvoiceModel& invoice);
    // Takes the invoice out and flushes.
    void finish(const QString& invoiceId);
    // The invoices not finished, in the order they began. Throws JournalFormatError when the
    // journal cannot be read.
    std::vector<PurchaseInvoiceModel> pending() const;

private:
    void write(const std::vector<PurchaseInvoiceModel>& invoices);

    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane
