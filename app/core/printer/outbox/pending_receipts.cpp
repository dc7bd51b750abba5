#include "core/printer/outbox/pending_receipts.h"

#include <QDebug>

#include "stowbox/stowbox_error.h"

namespace morvane {

namespace {

const stowbox::Key kPendingKey(PendingReceipts::kKey);

}  // namespace

PendingReceipts::PendingReceipts(stowbox::Box<stowbox::Value> settings, BillBox bills)
    : m_settings(std::move(settings)), m_bills(std::move(bills)) {}

QStringList PendingReceipts::stored() const {
    QStringList ids;
    const std::optional<stowbox::Value> value = m_settings.get(kPendingKey);
    if (const auto* texts = value ? value->tryAs<stowbox::TextList>() : nullptr)
        for (const std::string& id : *texts)
            if (!id.empty()) ids.append(QString::fromStdString(id));
    return ids;
}

void PendingReceipts::store(const QStringList& ids) {
    if (ids.isEmpty()) {
        m_settings.deleteKey(kPendingKey);
        return;
    }
    stowbox::TextList texts;
    for (const QString& id : ids) texts.push_back(id.toStdString());
    m_settings.put(kPendingKey, stowbox::Value(std::move(texts)));
}

void PendingReceipts::expect(const QString& billId) {
    QStringList ids = stored();
    if (ids.contains(billId)) return;
    ids.append(billId);
    store(ids);
}

void PendingReceipts::strike(const QString& billId) {
    try {
        QStringList ids = stored();
        if (ids.removeAll(billId) > 0) {
            store(ids);
            m_settings.flush();
        }
    } catch (const stowbox::StowboxError& error) {
        // The worst left is the bill shown as not printed at the next start.
        qWarning().noquote() << "[PendingReceipts] a receipt could not be struck off:" << error.what();
    }
    if (m_leftOver.removeAll(billId) > 0) emit changed();
}

void PendingReceipts::settle() {
    try {
        const QStringList ids = stored();
        QStringList standing;
        for (const QString& id : ids)
            if (m_bills.containsKey(stowbox::Key(id.toStdString()))) standing.append(id);
        // Not flushed: an id that comes back after a crash is dropped again at the next start.
        if (standing != ids) store(standing);
        m_leftOver = standing;
    } catch (const stowbox::StowboxError& error) {
        // Never a reason for the program not to start: the bills are only not shown.
        qWarning().noquote() << "[PendingReceipts] the unprinted receipts could not be read:" << error.what();
    }
    emit changed();
}

}  // namespace morvane
