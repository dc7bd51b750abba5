// GSTR-1, the return of a month's outward supplies, worked out table by table from the bills as
// the return asks for them: invoices to registered buyers by their GSTIN, large interstate invoices
// to consumers one by one, all other consumer sales summed by place and rate, credit notes against
// their invoices, the HSN summary and the number series issued. Amounts are in rupees, each as the
// invoice states it, rounded to the paisa per invoice and rate (see invoice_tax_parts.h).
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "features/order/domain/reports/report_rules.h"

namespace morvane::reports {
using report_rules::BillRefs;
using report_rules::ProductsById;
}  // namespace morvane::reports

namespace morvane::reports {

// One rate of an invoice or a note.
struct Gstr1Rate {
    double rate = 0;
    double taxable = 0;
    double igst = 0;
    double cgst = 0;
    double sgst = 0;

    bool operator==(const Gstr1Rate&) const = default;
};

struct Gstr1Invoice {
    QString number{};
    QDate date{};
    double value = 0;         // the total the invoice asks, after round-off
    QString placeOfSupply{};  // two-digit state code; empty when the bill does not tell it
    QString gstin{};          // the buyer's; empty for a consumer
    QString buyer{};          // the buyer's name; empty for a walk-in
    bool interstate = false;
    QList<Gstr1Rate> rates{};  // in the order the rates first appear on the bill

    bool operator==(const Gstr1Invoice&) const = default;
};

// A credit note, its figures above zero as the note states them. The shop issues no debit notes.
struct Gstr1Note {
    Gstr1Invoice note{};
    QString originalNo{};               // the invoice it was written against
    std::optional<QDate> originalDate;  // none when that invoice is not among the bills given

    bool operator==(const Gstr1Note&) const = default;
};

// Consumer sales other than the large interstate ones, net of the credit notes against them.
struct Gstr1ConsumerTotal {
    bool interstate = false;
    QString placeOfSupply{};  // empty when the bills do not tell it
    double rate = 0;
    double taxable = 0;
    double igst = 0;
    double cgst = 0;
    double sgst = 0;

    bool operator==(const Gstr1ConsumerTotal&) const = default;
};

// One HSN code at one rate, net of credit notes.
struct Gstr1HsnLine {
    QString hsn{};          // empty when the items had none
    QString description{};  // the first item's name
    QString uqc{};          // the unit quantity code of the return: "NOS", "KGS", ... "OTH"
    double quantity = 0;
    double rate = 0;
    double taxable = 0;
    double igst = 0;
    double cgst = 0;
    double sgst = 0;
    double totalValue() const { return taxable + igst + cgst + sgst; }

    bool operator==(const Gstr1HsnLine&) const = default;
};

enum class Gstr1DocumentNature { invoices, creditNotes };

// One number series of the documents issued in the period, voided ones included.
struct Gstr1DocumentSeries {
    Gstr1DocumentNature nature = Gstr1DocumentNature::invoices;
    QString from{};
    QString to{};
    int total = 0;
    int cancelled = 0;
    int netIssued() const { return total - cancelled; }

    bool operator==(const Gstr1DocumentSeries&) const = default;
};

struct Gstr1Return {
    QList<std::pair<QString, QList<Gstr1Invoice>>> b2b{};  // by the buyer's GSTIN, in order of first invoice
    QList<Gstr1Invoice> b2cl{};
    QList<Gstr1ConsumerTotal> b2cs{};
    QList<std::pair<QString, QList<Gstr1Note>>> cdnr{};  // by the buyer's GSTIN
    QList<Gstr1Note> cdnur{};
    QList<Gstr1HsnLine> hsn{};
    QList<Gstr1DocumentSeries> documents{};

    bool operator==(const Gstr1Return&) const = default;
};

// The largest invoice value of an interstate sale to a consumer that the return still sums by
// place and rate; above it the invoice is reported on its own. The limit was ₹2,50,000 and is
// ₹1,00,000 for invoices dated from 1 August 2024 (Notification 12/2024-Central Tax, rule 59 of
// the CGST Rules), so the invoice's own date picks it.
double gstr1ConsumerInvoiceLimit(const QDate& invoiceDate);

// The return's unit quantity code for a unit as the shop writes it ("pcs", "kg", "Litre"); a unit
// the return has no code for is "OTH".
QString gstr1UnitCode(const QString& unit);

// The return of `bills`, the period's bills oldest or newest first, voided ones and credit notes
// included (a voided bill counts only in the documents issued). `shopState` is the shop's state
// code, taken when a bill does not carry the shop's GSTIN. A credit note finds its invoice among
// the same bills; one written against an invoice of an earlier period is reported by its own
// buyer and state alone. A buyer's GSTIN that is not a valid one makes the buyer a consumer. A line
// sold without a unit of its own takes its product's. `places` gives, by bill number, the state an
// interstate consumer sale went to, which its bill does not record; a credit note takes its
// invoice's.
using Gstr1Places = QHash<QString, QString>;
Gstr1Return gstr1ReturnOf(const BillRefs& bills, const QString& shopState, const ProductsById& products,
                          const Gstr1Places& places = {});

// The numbers of the interstate consumer invoices among `bills` whose place of supply neither
// their bill nor `places` tells (a credit note's by its invoice), oldest first, each once.
QStringList gstr1UnplacedInvoices(const BillRefs& bills, const Gstr1Places& places);

}  // namespace morvane::reports
