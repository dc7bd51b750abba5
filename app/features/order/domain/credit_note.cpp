#include "features/order/domain/credit_note.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace morvane {

bool isCreditNote(const Bill& bill) {
    return bill.total < -0.009 || bill.notes.contains(QLatin1String("CREDIT_NOTE"), Qt::CaseInsensitive);
}

CreditNoteSettlement settlementOf(const Bill& note) {
    const double whole = std::fabs(note.total);
    const double refunded = std::min(whole, std::fabs(note.counterTaken()));
    return {.refunded = refunded, .offDues = whole - refunded};
}

QString creditNoteNo(const QString& saleBillNo, int count) {
    QString kept;
    for (const QChar c : saleBillNo)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-')
            kept.append(c);
    return QStringLiteral("CN-") + kept + u'-' + QStringLiteral("%1").arg(count, 2, 10, QLatin1Char('0'));
}

QString newCreditNoteId() {
    return QLatin1String(kCreditNoteIdPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

namespace {

constexpr QLatin1String kHeadingStart("CREDIT_NOTE for ");

}  // namespace

QString creditNoteHeading(const QString& saleBillNo) {
    return kHeadingStart + saleBillNo;
}

QString notesAsShown(const Bill& bill) {
    const QString notes = bill.notes.trimmed();
    if (!notes.startsWith(kHeadingStart)) return notes;
    return QStringLiteral("Credit note for ") + notes.mid(kHeadingStart.size());
}

}  // namespace morvane
