/*
 * Stores bills so that each put into the box follows its sync stamp. A save clears the deleted
 * mark, goes through putStamped, then notes the last bill and writes the activity line; the
 * system's own changes skip those extra steps. An error from the stamp or the put leaves before
 * the later steps run. Callers finish with flush, which commits the boxes together.
 */
#include "features/order/data/bill_writer.h"

#include "core/activity/activity_log.h"
#include "core/data/stored_fields.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/utils/number_text.h"
#include "features/order/domain/credit_note.h"

namespace morvane {

namespace {

const stowbox::Key kLastBillKey("last_bill_id");

// Text without a line break comes back whole.
QString firstLine(const QString& text) {
    return text.section(u'\n', 0, 0);
}

}  // namespace

stowbox::Key billKey(const QString& id) {
    return stowbox::Key(id.toStdString());
}

BillWriter::BillWriter(BillBox bills, stowbox::Box<stowbox::Value> settings,
                       stowbox::Box<stowbox::Value> syncQueue, SyncMeta& syncMeta, ActivityLog& activityLog)
    : m_bills(std::move(bills)),
      m_settings(std::move(settings)),
      m_syncQueue(std::move(syncQueue)),
      m_syncMeta(syncMeta),
      m_activityLog(activityLog) {}

std::shared_ptr<BillModel> BillWriter::stored(const QString& id) const {
    return m_bills.get(billKey(id));
}

void BillWriter::save(const Bill& bill) {
    // Read before the put, after which every bill would count as existing and be logged as
    // updated.
    const bool existed = m_bills.containsKey(billKey(bill.id));
    m_syncMeta.clearBillDeleted(bill.id);
    putStamped(std::make_shared<BillModel>(BillModel::fromEntity(bill)));
    try {
        m_settings.put(kLastBillKey, storedText(bill.id));
    } catch (const std::exception&) {
        // Only the reprint of the last bill reads it; the bill itself is saved.
    }
    audit(bill, existed);
}

void BillWriter::putStamped(std::shared_ptr<BillModel> model) {
    // Copied out first: arguments may be evaluated in any order, so a key read from the model
    // inside the put could come after the move.
    const QString id = model->id;
    m_syncMeta.touchBill(id);
    m_bills.put(billKey(id), std::move(model));
}

void BillWriter::putAllStamped(const std::vector<std::shared_ptr<BillModel>>& models) {
    std::vector<SyncRef> stamps;
    BillBox::Entries entries;
    for (const std::shared_ptr<BillModel>& model : models) {
        stamps.push_back({QStringLiteral("bill"), model->id});
        entries.emplace_back(billKey(model->id), model);
    }
    // An empty list touches neither stamps nor bills.
    if (entries.empty()) return;
    m_syncMeta.touchAll(stamps);
    m_bills.putAll(std::move(entries));
}

void BillWriter::stamp(const QString& id) {
    m_syncMeta.touchBill(id);
}

void BillWriter::flush() {
    // The bill's activity line, written with the bill, is made durable by the same commit.
    stowbox::flushTogether(m_bills.bills(), m_syncQueue, m_settings, m_syncMeta.billStampsBox(), m_activityLog.box());
}

// A bill with a blank number gets no line. Credit notes are tested first, so one saved again is
// still logged as refunded, not updated. A new bill of 80 is logged as created, with the amount
// ₹80.00.
void BillWriter::audit(const Bill& bill, bool existed) {
    if (bill.billNo.trimmed().isEmpty()) return;
    const QString amount = QStringLiteral("₹") + fixedNumberText(bill.total, 2);
    const ActivityDetails details{.entityId = bill.id,
                                  .after = amount + QStringLiteral(" · ") + paymentMethodName(bill.paymentMethod)};
    const QString bills = QStringLiteral("bills");
    if (isCreditNote(bill))
        m_activityLog.record(QStringLiteral("refunded"), bills, bill.billNo + QStringLiteral(" · ") + firstLine(bill.notes),
                             details);
    else if (existed)
        m_activityLog.record(QStringLiteral("updated"), bills,
                             QStringLiteral("Updated ") + bill.billNo + QStringLiteral(" · ") + amount, details);
    else
        m_activityLog.record(QStringLiteral("created"), bills,
                             QStringLiteral("Bill ") + bill.billNo + QStringLiteral(" · ") + amount, details);
}

}  // namespace morvane
