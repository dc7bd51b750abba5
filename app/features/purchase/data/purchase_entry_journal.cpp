/*
 * Keeps the unfinished purchase invoices as one JSON list under a single settings key. begin and
 * finish both read the whole list through pending, change it in memory and write it back whole. A
 * journal that can't be read therefore makes them throw before anything is overwritten. Callers
 * pair the two by invoice id, begin before the invoice's records are written and finish after the
 * last of them.
 */
#include "features/purchase/data/purchase_entry_journal.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/utils/journal_fields.h"
#include "core/utils/json_text.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

const stowbox::Key kJournalKey(PurchaseEntryJournal::kKey);

// The keys must match those in invoiceOf. The lines go in as the text they already are, so they
// come back exactly as the model holds them.
Json invoiceJson(const PurchaseInvoiceModel& invoice) {
    Json json{{"id", invoice.id.toStdString()},
              {"invoiceNo", invoice.invoiceNo.toStdString()},
              {"supplierId", invoice.supplierId.toStdString()},
              {"supplierName", invoice.supplierName.toStdString()},
              {"dateMs", invoice.dateMs},
              {"linesJson", invoice.linesJson.toStdString()},
              {"subtotal", invoice.subtotal},
              {"paidAmount", invoice.paidAmount},
              {"dueAmount", invoice.dueAmount},
              {"paymentMode", invoice.paymentMode.toStdString()},
              {"notes", invoice.notes.toStdString()},
              {"createdAtMs", invoice.createdAtMs}};
    // Left out when unknown, so that reading can tell "not known" from a payment of 0.
    if (invoice.paidAtEntry) json["paidAtEntry"] = *invoice.paidAtEntry;
    // An empty supplierGstin still counts as set and is written; the two flags have a meaning only
    // beside it.
    if (invoice.supplierGstin) {
        json["supplierGstin"] = invoice.supplierGstin->toStdString();
        json["costIncludesGst"] = invoice.costIncludesGst;
        json["interstate"] = invoice.interstate;
    }
    return json;
}

// The presence of a key decides whether an optional is set: without "supplierGstin" the flags are
// not read and stay false.
PurchaseInvoiceModel invoiceOf(const Json& json) {
    PurchaseInvoiceModel invoice;
    invoice.id = journalText(json, "id");
    invoice.invoiceNo = journalText(json, "invoiceNo");
    invoice.supplierId = journalText(json, "supplierId");
    invoice.supplierName = journalText(json, "supplierName");
    invoice.dateMs = journalInteger(json, "dateMs");
    invoice.linesJson = journalText(json, "linesJson");
    invoice.subtotal = journalNumber(json, "subtotal");
    invoice.paidAmount = journalNumber(json, "paidAmount");
    invoice.dueAmount = journalNumber(json, "dueAmount");
    invoice.paymentMode = journalText(json, "paymentMode");
    invoice.notes = journalText(json, "notes");
    invoice.createdAtMs = journalInteger(json, "createdAtMs");
    if (json.contains("paidAtEntry")) invoice.paidAtEntry = journalNumber(json, "paidAtEntry");
    if (json.contains("supplierGstin")) {
        invoice.supplierGstin = journalText(json, "supplierGstin");
        invoice.costIncludesGst = journalFlag(json, "costIncludesGst");
        invoice.interstate = journalFlag(json, "interstate");
    }
    return invoice;
}

}  // namespace

PurchaseEntryJournal::PurchaseEntryJournal(stowbox::Box<stowbox::Value> settings) : m_settings(std::move(settings)) {}

std::vector<PurchaseInvoiceModel> PurchaseEntryJournal::pending() const {
    std::vector<PurchaseInvoiceModel> invoices;
    const QString text = settingText(m_settings.get(kJournalKey));
    // No text means no open invoices, which is also the state after write deletes the key.
    if (text.isEmpty()) return invoices;
    const std::optional<Json> json = readJsonText(text);
    // Throwing, rather than returning an empty list, keeps a damaged journal from passing for a
    // finished one and being replaced by the next begin.
    if (!json || !json->is_array()) throw JournalFormatError("the purchase journal is not a list");
    for (const Json& entry : *json) {
        if (!entry.is_object()) throw JournalFormatError("a purchase journal entry is not an object");
        PurchaseInvoiceModel invoice = invoiceOf(entry);
        // An entry without an id could never be matched by finish, so it is passed over, and the
        // next write leaves it out.
        if (!invoice.id.isEmpty()) invoices.push_back(std::move(invoice));
    }
    return invoices;
}

// Replaces the stored list as a whole; an empty one removes the key instead of storing "[]".
void PurchaseEntryJournal::write(const std::vector<PurchaseInvoiceModel>& invoices) {
    if (invoices.empty()) {
        m_settings.deleteKey(kJournalKey);
    } else {
        Json list = Json::array();
        for (const PurchaseInvoiceModel& invoice : invoices) list.push_back(invoiceJson(invoice));
        m_settings.put(kJournalKey, storedText(writeJsonText(list)));
    }
    // Both branches need the flush: begin promises that the entry is stored before the caller goes
    // on to the invoice's own records.
    m_settings.flush();
}

// An invoice begun again moves to the end: with A and B open, begin(A) leaves B, A. Without the
// erase it would be listed, and finished, twice.
void PurchaseEntryJournal::begin(const PurchaseInvoiceModel& invoice) {
    std::vector<PurchaseInvoiceModel> invoices = pending();
    std::erase_if(invoices, [&](const PurchaseInvoiceModel& open) { return open.id == invoice.id; });
    invoices.push_back(invoice);
    write(invoices);
}

void PurchaseEntryJournal::finish(const QString& invoiceId) {
    std::vector<PurchaseInvoiceModel> invoices = pending();
    const auto gone = std::erase_if(invoices, [&](const PurchaseInvoiceModel& open) { return open.id == invoiceId; });
    // An id that isn't in the journal costs no write and no flush, so finishing twice is harmless.
    if (gone > 0) write(invoices);
}

}  // namespace morvane
