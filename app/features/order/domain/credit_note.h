// How credit notes, the bills a return writes, are told apart and named.
#pragma once

#include <QString>

#include "features/order/domain/bill.h"

namespace morvane {

// A credit note carries negative money and "CREDIT_NOTE" in its notes; either one marks it, as
// the activity log, reports and customers' dues read it.
bool isCreditNote(const Bill& bill);

// How a credit note was settled, in rupees: what went out in cash, UPI or card, and what was taken
// off the customer's dues (the sale's due cut, or a credit kept for the customer). A return first
// clears the sale's due and pays out only the rest, so the note's tenders (stored negative) are
// the refund.
struct CreditNoteSettlement {
    double refunded = 0;
    double offDues = 0;

    bool operator==(const CreditNoteSettlement&) const = default;
};
CreditNoteSettlement settlementOf(const Bill& note);

// "CN-" + the sale's number kept to letters, digits and "-" + "-" + the count, at least two digits.
QString creditNoteNo(const QString& saleBillNo, int count);

// How every credit note's id begins, so they are found by key alone.
inline constexpr const char* kCreditNoteIdPrefix = "cn-";

// "cn-" + a new version-4 UUID: unique however often the same lines come back.
QString newCreditNoteId();

// The first line of every credit note's notes.
QString creditNoteHeading(const QString& saleBillNo);

// The bill's notes as receipts show them: a credit note's heading in words ("Credit note for
// INV-7"), every other line as stored.
QString notesAsShown(const Bill& bill);

}  // namespace morvane
