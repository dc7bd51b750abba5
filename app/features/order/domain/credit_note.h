// How credit notes, the bills a return writes, are told apart and named.
#pragma once

#include <QList>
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

// An amount of the bill as its receipts show it: a credit note's money is stored below zero and
// shows as what went back, above it.
double shownOnReceipt(const Bill& bill, double amount);

// One line of how a credit note was settled, as its receipts print it: the amount that went, above
// zero. A return refunds money paid or cuts a due, and its receipt says which, never "PAID" beside
// a negative total.
struct CreditNoteSettledLine {
    QString label;  // "REFUND CASH", "REFUND UPI", "REFUND CARD" or "OFF DUES"
    double amount = 0;

    bool operator==(const CreditNoteSettledLine&) const = default;
};
// The refund by each tender, then what came off the dues; each only when it counts.
QList<CreditNoteSettledLine> settledLinesOf(const Bill& note);
// The same as a receipt's status: "Refunded ₹40.00 · Off dues ₹100.00".
QString creditNoteStatus(const Bill& note);

// "CN-" + the sale's number with each run of characters other than letters and digits written as
// one "-" + "-" + the count, at least two digits: INV/26-27/1 gives CN-INV-26-27-1-01.
QString creditNoteNo(const QString& saleBillNo, int count);

// How every credit note's id begins, so they are found by key alone.
inline constexpr const char* kCreditNoteIdPrefix = "cn-";

// "cn-" + a new version-4 UUID: unique however often the same lines come back.
QString newCreditNoteId();

// The note of the stock a return puts back, "RETURN " + the credit note's id; the ingredients of a
// returned item carry it after their own words.
QString returnStockNote(const QString& creditId);
// Whether a stock movement's note is, or ends with, a return's.
bool isReturnStockNote(const QString& note);

// The first line of every credit note's notes.
QString creditNoteHeading(const QString& saleBillNo);
// The number of the sale a credit note was written against, from its heading; empty when the
// notes carry none.
QString saleNoOfCreditNote(const Bill& note);

// The bill's notes as receipts show them: a credit note's heading in words ("Credit note for
// INV-7"), every other line as stored.
QString notesAsShown(const Bill& bill);

}  // namespace morvane
