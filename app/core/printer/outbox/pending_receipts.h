// The bills saved with a receipt due that has not yet reached a printer. A bill's id goes in
// before the bill is written, made durable by the save's first flush, and leaves, durably, once
// its receipt reached a printer: whatever moment the program is killed at, a saved bill whose
// receipt did not print is still named here at the next start.
//
// Just before its receipt goes to a printer a bill is marked, durably, as sent, and the mark goes
// again if the printer refuses it: a bill left unmarked never reached a printer, and one left
// marked may have (the printer took it as the program was killed, before the note that it
// printed).
//
// Nothing prints by itself at a start. A printer that took a receipt just before the kill cannot
// be told from one that did not, and printing again would give that customer two; the bills left
// here are shown on the counter instead, one tap from their receipt, those marked as sent with a
// word to look at the printer first.
#pragma once

#include <QObject>
#include <QStringList>

#include "features/order/data/bill_box.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// The ids live under "pending_receipts_v1" in the box "settings", as a list of texts, and those
// sent under "pending_receipts_sent_v1": a few at most, whatever the shop's history holds.
class PendingReceipts final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kKey = "pending_receipts_v1";
    static constexpr const char* kSentKey = "pending_receipts_sent_v1";

    PendingReceipts(stowbox::Box<stowbox::Value> settings, BillBox bills);

    // The bill about to be saved has its receipt due. Written, not flushed: the save's journal
    // flushes the box before the bill's first write.
    void expect(const QString& billId);
    // Its receipt is about to go to a printer: the mark is flushed before it does, so that a kill
    // after it cannot leave the bill said to be unprinted. Nothing is written for a bill not named
    // here, nor twice for one.
    void sending(const QString& billId);
    // The printer refused it: the receipt is still due and known not to have printed, and the mark
    // goes, durably.
    void refused(const QString& billId);
    // Its receipt is no longer due: it reached a printer (or the relay took it), or there is no
    // printer to print it on. The bill leaves, durably, so a kill after the print does not name it
    // again. Nothing is written for a bill not named here.
    void strike(const QString& billId);

    // Whether the bill's receipt is due and known never to have reached a printer: one marked as
    // sent may have printed.
    bool due(const QString& billId) const;

    // At a start, once the crash journals are replayed: the named bills that stand are what the
    // last run left unprinted; the rest, whose save never landed, are dropped. Reads no bill.
    void settle();
    // What the last run left unprinted, in order, less those printed since.
    const QStringList& leftOver() const { return m_leftOver; }
    // Whether a bill left over had its receipt sent to a printer as the last run stopped.
    bool mayHavePrinted(const QString& billId) const { return m_leftSent.contains(billId); }

signals:
    void changed();

private:
    QStringList stored(const char* key) const;
    void store(const char* key, const QStringList& ids);

    stowbox::Box<stowbox::Value> m_settings;
    BillBox m_bills;
    QStringList m_leftOver;
    QStringList m_leftSent;
};

}  // namespace morvane
