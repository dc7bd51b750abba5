/*
 * Keeps one undo record in the settings box while a change to a customer's dues is under way. The
 * caller runs begin before it touches a bill, customer or payment, and commit once its own writes
 * are on disk. If the program stops in between, settle finds the record, writes the old values
 * back and only then removes it. The record holds the former values themselves, not differences,
 * so settling it twice ends in the same state: a due of 500 goes back to 500 each time.
 */
#include "features/customer/data/customer_dues_journal.h"

#include <nlohmann/json.hpp>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/sync/sync_meta.h"
#include "core/utils/journal_fields.h"
#include "core/utils/json_text.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

const stowbox::Key kJournalKey(CustomerDuesJournal::kKey);

std::string utf8(const QString& text) {
    return text.toStdString();
}

stowbox::Key keyOf(const QString& id) {
    return stowbox::Key(id.toStdString());
}

// The field names must match those paymentOf reads, or a deleted payment would come back with
// fields missing.
Json paymentJson(const CustomerPaymentModel& payment) {
    return {{"id", utf8(payment.id)},
            {"customerId", utf8(payment.customerId)},
            {"customerMobile", utf8(payment.customerMobile)},
            {"billId", utf8(payment.billId)},
            {"amount", payment.amount},
            {"paymentMode", utf8(payment.paymentMode)},
            {"note", utf8(payment.note)},
            {"createdAtMs", payment.createdAtMs}};
}

CustomerPaymentModel paymentOf(const Json& json) {
    CustomerPaymentModel payment;
    payment.id = journalText(json, "id");
    payment.customerId = journalText(json, "customerId");
    payment.customerMobile = journalText(json, "customerMobile");
    payment.billId = journalText(json, "billId");
    payment.amount = journalNumber(json, "amount");
    payment.paymentMode = journalText(json, "paymentMode");
    payment.note = journalText(json, "note");
    payment.createdAtMs = journalInteger(json, "createdAtMs");
    return payment;
}

}  // namespace

CustomerDuesJournal::CustomerDuesJournal(Boxes boxes, SyncMeta& syncMeta)
    : m_boxes(std::move(boxes)), m_syncMeta(syncMeta) {}

void CustomerDuesJournal::begin(const Before& before) {
    Json bills = Json::array();
    for (const Before::BillDue& bill : before.bills)
        bills.push_back({{"id", utf8(bill.id)}, {"dueAmount", bill.dueAmount}, {"isPaid", bill.isPaid}});
    // An empty addedPaymentId stands for no added payment, while the customer and the removed
    // payment are left out of the record when there are none.
    Json record = {{"bills", std::move(bills)},
                   {"addedPaymentId", utf8(before.addedPaymentId)},
                   {"undoneNotice", utf8(before.undoneNotice)}};
    if (before.customer)
        record["customer"] = {{"id", utf8(before.customer->id)},
                              {"openingDue", before.customer->openingDue},
                              {"updatedAtMs", before.customer->updatedAtMs}};
    if (before.removedPayment) record["removedPayment"] = paymentJson(*before.removedPayment);
    m_boxes.settings.put(kJournalKey, storedText(writeJsonText(record)));
    // The record must be on disk before the caller's first change, otherwise a stop halfway would
    // leave nothing to undo from.
    m_boxes.settings.flush();
}

void CustomerDuesJournal::commit() {
    m_boxes.settings.deleteKey(kJournalKey);
    m_boxes.settings.flush();
}

std::optional<QString> CustomerDuesJournal::settle() {
    const QString text = settingText(m_boxes.settings.get(kJournalKey));
    if (text.isEmpty()) return std::nullopt;
    const std::optional<Json> record = readJsonText(text);
    // Thrown before any box is written, so an unreadable record stays in place and nothing is half
    // restored.
    if (!record || !record->is_object()) throw JournalFormatError("the customer dues journal is not an object");

    std::vector<std::shared_ptr<BillModel>> bills;
    if (const auto listed = record->find("bills"); listed != record->end() && listed->is_array()) {
        for (const Json& entry : *listed) {
            if (!entry.is_object()) continue;
            const std::shared_ptr<BillModel> stored = m_boxes.bills.stored(journalText(entry, "id"));
            if (!stored) continue;
            // Works on a copy, so the stored bill stays as it is until the write below. Only the
            // due and the paid flag go back; the bill's other fields keep their present values. A
            // bill no longer stored is skipped.
            auto bill = std::make_shared<BillModel>(*stored);
            bill->dueAmount = journalNumber(entry, "dueAmount");
            bill->isPaid = journalFlag(entry, "isPaid");
            bills.push_back(std::move(bill));
        }
    }
    m_boxes.bills.putAllStamped(bills);

    if (const auto customer = record->find("customer"); customer != record->end() && customer->is_object()) {
        const QString id = journalText(*customer, "id");
        if (const std::shared_ptr<CustomerModel> stored = m_boxes.customers.get(keyOf(id))) {
            auto restored = std::make_shared<CustomerModel>(*stored);
            restored->openingDue = journalNumber(*customer, "openingDue");
            // The old time goes back along with the old due, and the touch below reports the
            // customer as changed to the sync records.
            restored->updatedAtMs = journalInteger(*customer, "updatedAtMs");
            m_boxes.customers.put(keyOf(id), std::move(restored));
            m_syncMeta.touchCustomer(id);
        }
    }
    if (const QString added = journalText(*record, "addedPaymentId"); !added.isEmpty()) {
        // The payment may never have been written if the change stopped early; the undo asks for
        // its removal either way.
        m_boxes.payments.deleteKey(keyOf(added));
        m_syncMeta.touchCustomerPayment(added);
    }
    if (const auto removed = record->find("removedPayment"); removed != record->end() && removed->is_object()) {
        const CustomerPaymentModel payment = paymentOf(*removed);
        m_boxes.payments.put(keyOf(payment.id), std::make_shared<CustomerPaymentModel>(payment));
        m_syncMeta.touchCustomerPayment(payment.id);
    }
    stowbox::flushTogether(m_boxes.customers, m_boxes.payments);
    // Everything restored is flushed before commit drops the record. In the reverse order, a stop
    // between the two would lose the undo for good.
    m_boxes.bills.flush();
    commit();
    // An undo without a notice gives an empty string, which differs from the nullopt that means no
    // journal stood.
    return journalText(*record, "undoneNotice");
}

}  // namespace morvane
