#include "core/printer/outbox/pending_receipts.h"

#include <QDebug>

#include "stowbox/stowbox_error.h"

namespace morvane {

PendingReceipts::PendingReceipts(stowbox::Box<stowbox::Value> settings, BillBox bills)
    : m_settings(std::move(settings)), m_bills(std::move(bills)) {}

QStringList PendingReceipts::stored(const char* key) const {
    QStringList ids;
    const std::optional<stowbox::Value> value = m_settings.get(stowbox::Key(key));
    if (const auto* texts = value ? value->tryAs<stowbox::TextList>() : nullptr)
        for (const std::string& id : *texts)
            if (!id.empty()) ids.append(QString::fromStdString(id));
    return ids;
}

void PendingReceipts::store(const char* key, const QStringList& ids) {
    if (ids.isEmpty()) {
        if (m_settings.containsKey(stowbox::Key(key))) m_settings.deleteKey(stowbox::Key(key));
        return;
    }
    stowbox::TextList texts;
    for (const QString& id : ids) texts.push_back(id.toStdString());
    m_settings.put(stowbox::Key(key), stowbox::Value(std::move(texts)));
}

void PendingReceipts::expect(const QString& billId) {
    QStringList ids = stored(kKey);
    if (ids.contains(billId)) return;
    ids.append(billId);
    store(kKey, ids);
}

void PendingReceipts::sending(const QString& billId) {
    try {
        if (!stored(kKey).contains(billId)) return;
        QStringList sent = stored(kSentKey);
        if (sent.contains(billId)) return;
        sent.append(billId);
        store(kSentKey, sent);
        m_settings.flush();
    } catch (const stowbox::StowboxError& error) {
        // The receipt prints all the same: a receipt missing is worse than a word too few.
        qWarning().noquote() << "[PendingReceipts] a receipt could not be marked as sent:" << error.what();
    }
}

void PendingReceipts::refused(const QString& billId) {
    try {
        QStringList sent = stored(kSentKey);
        if (sent.removeAll(billId) == 0) return;
        store(kSentKey, sent);
        m_settings.flush();
    } catch (const stowbox::StowboxError& error) {
        // The worst left is the bill shown as perhaps printed at the next start.
        qWarning().noquote() << "[PendingReceipts] a refused receipt could not be noted:" << error.what();
    }
}

void PendingReceipts::strike(const QString& billId) {
    try {
        QStringList ids = stored(kKey);
        QStringList sent = stored(kSentKey);
        const bool named = ids.removeAll(billId) > 0;
        const bool marked = sent.removeAll(billId) > 0;
        if (named) store(kKey, ids);
        if (marked) store(kSentKey, sent);
        if (named || marked) m_settings.flush();
    } catch (const stowbox::StowboxError& error) {
        // The worst left is the bill shown as not printed at the next start.
        qWarning().noquote() << "[PendingReceipts] a receipt could not be struck off:" << error.what();
    }
    m_leftSent.removeAll(billId);
    if (m_leftOver.removeAll(billId) > 0) emit changed();
}

bool PendingReceipts::due(const QString& billId) const {
    try {
        return stored(kKey).contains(billId) && !stored(kSentKey).contains(billId);
    } catch (const stowbox::StowboxError& error) {
        qWarning().noquote() << "[PendingReceipts] the unprinted receipts could not be read:" << error.what();
        return false;
    }
}

void PendingReceipts::settle() {
    try {
        const QStringList ids = stored(kKey);
        const QStringList sent = stored(kSentKey);
        QStringList standing;
        for (const QString& id : ids)
            if (m_bills.containsKey(stowbox::Key(id.toStdString()))) standing.append(id);
        QStringList standingSent;
        for (const QString& id : sent)
            if (standing.contains(id)) standingSent.append(id);
        // Not flushed: an id that comes back after a crash is dropped again at the next start.
        if (standing != ids) store(kKey, standing);
        if (standingSent != sent) store(kSentKey, standingSent);
        m_leftOver = standing;
        m_leftSent = standingSent;
    } catch (const stowbox::StowboxError& error) {
        // Never a reason for the program not to start: the bills are only not shown.
        qWarning().noquote() << "[PendingReceipts] the unprinted receipts could not be read:" << error.what();
    }
    emit changed();
}

}  // namespace morvane
