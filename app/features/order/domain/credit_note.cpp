/*
 * Works out how a credit note was settled from the bill's stored amounts, and makes the ids,
 * numbers and note texts that link a return to its sale. settlementOf splits the total into refund
 * and due cut; the receipt lines and the status text draw on that split. saleNoOfCreditNote and
 * notesAsShown recognise the heading that creditNoteHeading writes, so changing its wording would
 * leave stored notes unrecognised.
 */
#include "features/order/domain/credit_note.h"

#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/utils/money_text.h"
#include "features/inventory/domain/stock_movement_notes.h"

namespace morvane {

bool isCreditNote(const Bill& bill) {
    // The margin keeps rounding residue such as -0.001 from marking a sale as a credit note, while
    // a note whose total is 0 is still known by its text.
    return bill.total < -0.009 || bill.notes.contains(QLatin1String("CREDIT_NOTE"), Qt::CaseInsensitive);
}

CreditNoteSettlement settlementOf(const Bill& note) {
    const double whole = std::fabs(note.total);
    // Capped at the whole so that offDues cannot go below zero: with a total of -140 and
    // counterTaken() at -40, 40 was refunded and 100 came off the dues.
    const double refunded = std::min(whole, std::fabs(note.counterTaken()));
    return {.refunded = refunded, .offDues = whole - refunded};
}

double shownOnReceipt(const Bill& bill, double amount) {
    return isCreditNote(bill) ? -amount : amount;
}

QList<CreditNoteSettledLine> settledLinesOf(const Bill& note) {
    constexpr double kCounts = 0.009;
    const CreditNoteSettlement settled = settlementOf(note);
    QList<CreditNoteSettledLine> lines;
    // The tenders are stored negative; a due cut leaves them at what was paid out beside it.
    const std::pair<const char*, double> refunds[] = {
        {"REFUND CASH", note.cashAmount}, {"REFUND UPI", note.upiAmount}, {"REFUND CARD", note.cardAmount}};
    for (const auto& [label, amount] : refunds)
        if (-amount > kCounts) lines.append({QString::fromLatin1(label), -amount});
    if (settled.offDues > kCounts) lines.append({QStringLiteral("OFF DUES"), settled.offDues});
    return lines;
}

QString creditNoteStatus(const Bill& note) {
    const CreditNoteSettlement settled = settlementOf(note);
    QStringList parts;
    if (settled.refunded > 0.009)
        parts.append(QStringLiteral("Refunded ₹") + groupedAmountText(settled.refunded, 2));
    if (settled.offDues > 0.009)
        parts.append(QStringLiteral("Off dues ₹") + groupedAmountText(settled.offDues, 2));
    return parts.join(QStringLiteral(" · "));
}

QString creditNoteNo(const QString& saleBillNo, int count) {
    // Each run of other characters stands as one "-": dropped, INV/26-27/1 read INV26-271, a number
    // the shop could not find its bill by.
    QString kept;
    bool apart = false;
    for (const QChar c : saleBillNo) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            // The dash waits for the next kept character, so separators at either end leave none:
            // "/A//7/" becomes "A-7".
            if (apart && !kept.isEmpty()) kept.append(u'-');
            kept.append(c);
            apart = false;
        } else {
            apart = true;
        }
    }
    return QStringLiteral("CN-") + kept + u'-' + QStringLiteral("%1").arg(count, 2, 10, QLatin1Char('0'));
}

QString newCreditNoteId() {
    return QLatin1String(kCreditNoteIdPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

namespace {

constexpr QLatin1String kHeadingStart("CREDIT_NOTE for ");

}  // namespace

QString returnStockNote(const QString& creditId) {
    return movement_notes::kReturn.toString() + creditId;
}

bool isReturnStockNote(const QString& note) {
    // The prefix stands for every id, so this matches the start shared by all return notes,
    // wherever it lies in the text.
    return note.contains(returnStockNote(QLatin1String(kCreditNoteIdPrefix)));
}

QString creditNoteHeading(const QString& saleBillNo) {
    return kHeadingStart + saleBillNo;
}

QString saleNoOfCreditNote(const Bill& note) {
    if (!note.notes.startsWith(kHeadingStart)) return {};
    return note.notes.mid(kHeadingStart.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString notesAsShown(const Bill& bill) {
    const QString notes = bill.notes.trimmed();
    if (!notes.startsWith(kHeadingStart)) return notes;
    return QStringLiteral("Credit note for ") + notes.mid(kHeadingStart.size());
}

}  // namespace morvane
