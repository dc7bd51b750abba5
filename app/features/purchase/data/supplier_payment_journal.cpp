/*
 * Keeps one JSON record holding the paidAmount and dueAmount of the invoices a payment is about to
 * change, along with the payment's id. begin() writes it and commit() deletes it; settle() applies
 * it when it is still there and then calls commit() itself. There is a single key, so a second
 * begin() before either of those replaces the earlier undo record.
 */
#include "features/purchase/data/supplier_payment_journal.h"

#include <nlohmann/json.hpp>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/utils/journal_fields.h"
#include "core/utils/json_text.h"
#include "features/inventory/data/stock_boxes.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

const stowbox::Key kJournalKey(SupplierPaymentJournal::kKey);

}  // namespace

SupplierPaymentJournal::SupplierPaymentJournal(Boxes boxes) : m_boxes(std::move(boxes)) {}

void SupplierPaymentJournal::begin(const QString& paymentId, const std::vector<PurchaseInvoiceModel>& before) {
    Json invoices = Json::array();
    for (const PurchaseInvoiceModel& invoice : before)
        invoices.push_back(
            {{"id", invoice.id.toStdString()}, {"paidAmount", invoice.paidAmount}, {"dueAmount", invoice.dueAmount}});
    const Json record = {{"paymentId", paymentId.toStdString()}, {"invoices", std::move(invoices)}};
    m_boxes.settings.put(kJournalKey, storedText(writeJsonText(record)));
    m_boxes.settings.flush();
}

void SupplierPaymentJournal::commit() {
    m_boxes.settings.deleteKey(kJournalKey);
    m_boxes.settings.flush();
}

void SupplierPaymentJournal::settle() {
    const QString text = settingText(m_boxes.settings.get(kJournalKey));
    if (text.isEmpty()) return;
    const std::optional<Json> record = readJsonText(text);
    if (!record || !record->is_object()) throw JournalFormatError("the supplier payment journal is not an object");
    stowbox::Box<PurchaseInvoiceModel>::Entries restored;
    const auto invoices = record->find("invoices");
    if (invoices != record->end() && invoices->is_array()) {
        for (const Json& entry : *invoices) {
            if (!entry.is_object()) continue;
            const stowbox::Key key = recordKey(journalText(entry, "id"));
            const std::shared_ptr<PurchaseInvoiceModel> stored = m_boxes.invoices.get(key);
            // An invoice no longer in the box is skipped, not created again from the two amounts.
            if (!stored) continue;
            // The amounts are set on a copy, so the object behind the stored pointer keeps its
            // values until putAll() below.
            auto invoice = std::make_shared<PurchaseInvoiceModel>(*stored);
            invoice->paidAmount = journalNumber(entry, "paidAmount");
            invoice->dueAmount = journalNumber(entry, "dueAmount");
            restored.emplace_back(key, std::move(invoice));
        }
    }
    if (!restored.empty()) m_boxes.invoices.putAll(std::move(restored));
    const QString paymentId = journalText(*record, "paymentId");
    if (!paymentId.isEmpty()) m_boxes.payments.deleteKey(recordKey(paymentId));
    // Both boxes are flushed before the journal goes. If this throws, the next settle() can repeat
    // the undo without harm, since it sets absolute amounts and deletes the same payment key.
    stowbox::flushTogether(m_boxes.invoices, m_boxes.payments);
    commit();
}

}  // namespace morvane
