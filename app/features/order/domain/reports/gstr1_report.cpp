/*
 * Lays a GSTR-1 return out as tables and heads them with a plain list of the period's invoices.
 * gstr1Report fills that first table from one list of bills, then has gstr1ReturnOf build the
 * return from a second list and passes it to gstr1Parts, where one builder per section makes a
 * part with its columns, rows and summary. The builders only read the return and share no state;
 * most add up their tax through TaxSums. The first table sums the amounts stored on the bills, the
 * parts sum those of the return, so the two sets of totals are reached separately.
 */
#include "features/order/domain/reports/gstr1_report.h"

#include <cmath>

#include "core/utils/gst_states.h"
#include "core/utils/number_text.h"

namespace morvane::reports {

using namespace report_rules;

namespace {

QString rateText(double rate) {
    return fixedNumberText(rate, 2);
}

// An empty code gets a dash here and is never passed on for its state's text.
QString placeText(const QString& code) {
    return code.isEmpty() ? QStringLiteral("\u2014") : gstPlaceOfSupplyText(code);
}

// Only a missing date gives the dash; a date that is present but invalid would come out as empty
// text.
QString dateText(const std::optional<QDate>& date) {
    return date ? date->toString(QStringLiteral("dd-MM-yyyy")) : QStringLiteral("\u2014");
}

// The running tax totals of one part, across all its rates. They are kept as numbers and turned
// into text only at the end, so no formatted cell is ever added up.
struct TaxSums {
    double taxable = 0, igst = 0, cgst = 0, sgst = 0;
    void add(const Gstr1Rate& r) {
        taxable += r.taxable;
        igst += r.igst;
        cgst += r.cgst;
        sgst += r.sgst;
    }
    void into(ReportSummary& summary) const {
        summary.set("Taxable", money(taxable));
        summary.set("IGST", money(igst));
        summary.set("CGST", money(cgst));
        summary.set("SGST", money(sgst));
    }
};

// Writes one row per tax rate, so an invoice with goods at 5% and 18% takes two rows. Both repeat
// the full invoice value, which therefore must not be added down the column; the summary gives no
// total for it.
ReportPart b2bPart(const Gstr1Return& ret) {
    ReportPart part{.name = "B2B",
                    .columns = {"GSTIN", "Buyer", "Invoice", "Date", "Place of supply", "Invoice value", "GST %",
                                "Taxable", "IGST", "CGST", "SGST"}};
    TaxSums sums;
    qsizetype invoices = 0;
    for (const auto& [gstin, list] : ret.b2b) {
        for (const Gstr1Invoice& invoice : list) {
            // Counted outside the loop over rates, so an invoice counts once however many rows it
            // takes.
            ++invoices;
            for (const Gstr1Rate& rate : invoice.rates) {
                sums.add(rate);
                part.rows.append({gstin, orDash(invoice.buyer), invoice.number, dateText(invoice.date),
                                  placeText(invoice.placeOfSupply), money(invoice.value), rateText(rate.rate),
                                  money(rate.taxable), money(rate.igst), money(rate.cgst), money(rate.sgst)});
            }
        }
    }
    // Each entry of the section holds one GSTIN with its invoices, so the number of entries is the
    // number of buyers.
    part.summary.set("Buyers", count(ret.b2b.size()));
    part.summary.set("Invoices", count(invoices));
    sums.into(part.summary);
    return part;
}

ReportPart b2clPart(const Gstr1Return& ret) {
    ReportPart part{.name = "B2C large",
                    .columns = {"Invoice", "Date", "Place of supply", "Invoice value", "GST %", "Taxable", "IGST"}};
    TaxSums sums;
    for (const Gstr1Invoice& invoice : ret.b2cl) {
        for (const Gstr1Rate& rate : invoice.rates) {
            sums.add(rate);
            part.rows.append({invoice.number, dateText(invoice.date), placeText(invoice.placeOfSupply),
                              money(invoice.value), rateText(rate.rate), money(rate.taxable), money(rate.igst)});
        }
    }
    part.summary.set("Invoices", count(ret.b2cl.size()));
    // Set one by one instead of through into(), because this table has no CGST or SGST column for
    // those totals to belong to.
    part.summary.set("Taxable", money(sums.taxable));
    part.summary.set("IGST", money(sums.igst));
    return part;
}

// These lines are totals already, not invoices, so each gives exactly one row and the summary
// counts rows.
ReportPart b2csPart(const Gstr1Return& ret) {
    ReportPart part{.name = "B2C small",
                    .columns = {"Supply", "Place of supply", "GST %", "Taxable", "IGST", "CGST", "SGST"}};
    TaxSums sums;
    for (const Gstr1ConsumerTotal& total : ret.b2cs) {
        // Repacks the total as a rate so that TaxSums::add can take it; hsnPart does the same with
        // its lines.
        sums.add({.rate = total.rate, .taxable = total.taxable, .igst = total.igst, .cgst = total.cgst,
                  .sgst = total.sgst});
        part.rows.append({total.interstate ? QStringLiteral("Inter-state") : QStringLiteral("Intra-state"),
                          placeText(total.placeOfSupply), rateText(total.rate), money(total.taxable),
                          money(total.igst), money(total.cgst), money(total.sgst)});
    }
    part.summary.set("Rows", count(part.rows.size()));
    sums.into(part.summary);
    return part;
}

// The cells must keep the order and number of kNoteColumns, 11 in each, as both credit note tables
// put their own leading cells in front. A note without the number of its original invoice gets the
// same placeholder as other empty texts.
QStringList noteCells(const Gstr1Note& note, const Gstr1Rate& rate) {
    return {note.note.number,  dateText(note.note.date),         note.originalNo.isEmpty() ? orDash({}) : note.originalNo,
            dateText(note.originalDate), placeText(note.note.placeOfSupply), money(note.note.value),
            rateText(rate.rate), money(rate.taxable),            money(rate.igst),
            money(rate.cgst),  money(rate.sgst)};
}

// Adding it to a leading list builds a new list, so this one stays unchanged: 13 columns for
// registered buyers, 12 for unregistered.
const QStringList kNoteColumns = {"Note", "Note date", "Invoice", "Invoice date", "Place of supply", "Note value",
                                  "GST %", "Taxable", "IGST", "CGST", "SGST"};

ReportPart cdnrPart(const Gstr1Return& ret) {
    ReportPart part{.name = "Credit notes (registered)", .columns = QStringList{"GSTIN", "Buyer"} + kNoteColumns};
    TaxSums sums;
    qsizetype notes = 0;
    for (const auto& [gstin, list] : ret.cdnr) {
        for (const Gstr1Note& note : list) {
            ++notes;
            for (const Gstr1Rate& rate : note.note.rates) {
                // The note's amounts are added as the return holds them, with no change of sign,
                // whereas gstr1Report puts the sign on each bill itself.
                sums.add(rate);
                part.rows.append(QStringList{gstin, orDash(note.note.buyer)} + noteCells(note, rate));
            }
        }
    }
    part.summary.set("Notes", count(notes));
    sums.into(part.summary);
    return part;
}

ReportPart cdnurPart(const Gstr1Return& ret) {
    ReportPart part{.name = "Credit notes (unregistered)", .columns = QStringList{"Type"} + kNoteColumns};
    TaxSums sums;
    for (const Gstr1Note& note : ret.cdnur) {
        for (const Gstr1Rate& rate : note.note.rates) {
            sums.add(rate);
            // The type is fixed text, so it is right only while this section of the return holds
            // no other kind of note.
            part.rows.append(QStringList{"B2CL"} + noteCells(note, rate));
        }
    }
    part.summary.set("Notes", count(ret.cdnur.size()));
    sums.into(part.summary);
    return part;
}

// Quantities are shown but not totalled, since each line carries its own UQC and they need not be
// the same.
ReportPart hsnPart(const Gstr1Return& ret) {
    ReportPart part{.name = "HSN",
                    .columns = {"HSN/SAC", "Description", "UQC", "Qty", "GST %", "Total value", "Taxable", "IGST",
                                "CGST", "SGST"}};
    TaxSums sums;
    for (const Gstr1HsnLine& line : ret.hsn) {
        sums.add({.rate = line.rate, .taxable = line.taxable, .igst = line.igst, .cgst = line.cgst, .sgst = line.sgst});
        part.rows.append({orDash(line.hsn), line.description, line.uqc, plainNumber(line.quantity),
                          rateText(line.rate), money(line.totalValue()), money(line.taxable), money(line.igst),
                          money(line.cgst), money(line.sgst)});
    }
    part.summary.set("HSN lines", count(part.rows.size()));
    sums.into(part.summary);
    return part;
}

// "Issued" adds up the series' totals, not their net: series of 10 and 5 with one cancelled show
// 15 issued and 1 cancelled, and the net appears only in the rows.
ReportPart documentsPart(const Gstr1Return& ret) {
    ReportPart part{.name = "Documents", .columns = {"Nature of document", "From", "To", "Total", "Cancelled", "Net issued"}};
    int total = 0, cancelled = 0;
    for (const Gstr1DocumentSeries& series : ret.documents) {
        total += series.total;
        cancelled += series.cancelled;
        // Any nature other than invoices is labelled a credit note, so a new one needs its own
        // case here.
        part.rows.append({series.nature == Gstr1DocumentNature::invoices ? QStringLiteral("Invoices for outward supply")
                                                                          : QStringLiteral("Credit Note"),
                          series.from, series.to, count(series.total), count(series.cancelled),
                          count(series.netIssued())});
    }
    part.summary.set("Series", count(ret.documents.size()));
    part.summary.set("Issued", count(total));
    part.summary.set("Cancelled", count(cancelled));
    return part;
}

}  // namespace

// The result points into the given list, which must outlive it and stay unchanged meanwhile.
// Voided bills are kept, so whatever reads the result has to deal with them.
BillRefs gstr1PeriodBills(const QList<Bill>& bills, const ReportFilters& filters, const QDateTime& now) {
    const ReportPeriod period = filters.dateRange(now);
    BillRefs inPeriodBills;
    for (const Bill& bill : bills)
        if (inPeriod(bill.createdAt, period)) inPeriodBills.push_back(&bill);
    return inPeriodBills;
}

// The order here is the order of the parts. A section without entries still gives a part, with its
// columns, no rows and zero totals.
QList<ReportPart> gstr1Parts(const Gstr1Return& ret) {
    return {b2bPart(ret), b2clPart(ret), b2csPart(ret), cdnrPart(ret), cdnurPart(ret), hsnPart(ret), documentsPart(ret)};
}

// The first list decides the first table and its summary, the second only the parts, so narrowing
// one leaves the other as it was.
ReportResult gstr1Report(const BillRefs& bills, const BillRefs& periodBills, const ProductsById& products) {
    ReportResult result{.type = ReportType::gstr1,
                        .columns = {"Date", "Invoice", "Customer", "GSTIN", "Taxable", "CGST", "SGST", "IGST",
                                    "Total"}};
    double taxable = 0, cgst = 0, sgst = 0, igst = 0, total = 0;
    for (const Bill* bill : bills) {
        // Leaves voided bills out of this table only; the second list goes to the return as it
        // came.
        if (bill->isVoided) continue;
        const double sign = signOf(*bill);
        const double t = signedTaxable(*bill);
        // Dropping the stored sign before applying signOf's makes the result the same however the
        // bill stores it: where the sign is -1, both 9.00 and -9.00 come to -9.00. The taxable
        // value above has its sign already and must not be multiplied again.
        const double c = std::fabs(bill->cgstAmount) * sign;
        const double s = std::fabs(bill->sgstAmount) * sign;
        const double i = std::fabs(bill->igstAmount) * sign;
        const double g = std::fabs(bill->total) * sign;
        taxable += t;
        cgst += c;
        sgst += s;
        igst += i;
        total += g;
        result.rows.append({d(bill->createdAt), bill->billNo, orWalkIn(bill->customerName),
                            orDash(bill->customerGstin), money(t), money(c), money(s), money(i), money(g)});
    }
    // Counts rows, so a credit note among the bills counts too while its amounts lower the totals.
    result.summary.set("Invoices", count(result.rows.size()));
    result.summary.set("Taxable", money(taxable));
    result.summary.set("CGST", money(cgst));
    result.summary.set("SGST", money(sgst));
    result.summary.set("IGST", money(igst));
    result.summary.set("Total", money(total));
    // Names the table built above, so that it can stand beside the named parts.
    result.firstPartName = QStringLiteral("Invoices");
    result.parts = gstr1Parts(gstr1ReturnOf(periodBills, QString(), products));
    return result;
}

}  // namespace morvane::reports
