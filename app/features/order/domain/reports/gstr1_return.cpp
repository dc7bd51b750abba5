/*
 * Sorts a period's bills into the tables of the GSTR-1 return. gstr1ReturnOf indexes the invoices
 * by number, then walks the bills oldest first; one that is not voided adds its lines to the HSN
 * totals and becomes a Gstr1Invoice, which buyer and size send to a GSTIN group, the large
 * consumer list or the summed consumer sales. Credit notes go to lists of their own or come off
 * those sums. The document series are counted from the full list, because voided numbers belong
 * there. gstr1UnplacedInvoices applies the same place-of-supply rule to name the invoices that
 * still lack a state.
 */
#include "features/order/domain/reports/gstr1_return.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "core/utils/gstin.h"
#include "core/utils/number_text.h"
#include "features/order/domain/credit_note.h"
#include "features/order/domain/reports/invoice_tax_parts.h"
#include "features/order/domain/reports/keyed_totals.h"

namespace morvane::reports {

using namespace report_rules;

namespace {

// Rates are doubles, so totals are grouped by their two-decimal text instead of by comparing the
// numbers: 18 and 18.001 both give "18.00" and share a row.
QString rateKey(double rate) {
    return fixedNumberText(rate, 2);
}

// An empty result is what marks a consumer in the rest of the code, so a mistyped GSTIN moves the
// bill to the consumer tables.
QString registeredGstin(const Bill& bill) {
    const QString gstin = Gstin::clean(bill.customerGstin);
    return Gstin::isValid(gstin) ? gstin : QString();
}

// Where the supply is taxed: the shop's own state within it; across states the buyer's, which a
// registered buyer's GSTIN tells and a consumer's bill does not.
// The invoice a bill's place of supply is asked by: a credit note's is its invoice's.
QString invoiceNoOf(const Bill& bill) {
    // A note that names no invoice falls back on its own number, so the result can still be looked
    // up and listed.
    if (!report_rules::isCreditNote(bill)) return bill.billNo;
    const QString sale = saleNoOfCreditNote(bill);
    return sale.isEmpty() ? bill.billNo : sale;
}

// Tries the sources in order: within the state the shop's GSTIN, then `shopState`; across states a
// registered buyer's GSTIN, then `places`. An empty result means that no source tells the state.
QString placeOfSupplyOf(const Bill& bill, const QString& shopState, const Gstr1Places& places) {
    if (!bill.isInterstate) return Gstin::stateCode(Gstin::clean(bill.shopGstin)).value_or(shopState.trimmed());
    if (const std::optional<QString> buyer = Gstin::stateCode(registeredGstin(bill))) return *buyer;
    // A place given under the bill's own number wins; a note without one takes the place given for
    // its invoice.
    return places.value(bill.billNo, places.value(invoiceNoOf(bill))).trimmed();
}

// The limit itself is still summed, only a value above it stands alone. For a credit note the
// caller passes the original invoice, so a note of 47200 against an invoice of 141600 is still
// listed singly.
bool isLargeConsumerInvoice(const Bill& bill) {
    return bill.isInterstate && registeredGstin(bill).isEmpty() &&
           std::fabs(bill.total) > gstr1ConsumerInvoiceLimit(bill.createdAt.date());
}

// Serves invoices and credit notes alike. The value is made positive here, and whether the amounts
// add or subtract is left to the caller's sign.
Gstr1Invoice invoiceOf(const Bill& bill, const QString& shopState, const Gstr1Places& places) {
    Gstr1Invoice invoice{.number = bill.billNo,
                         .date = bill.createdAt.date(),
                         .value = roundHalfAwayFromZero(std::fabs(bill.total), 2),
                         .placeOfSupply = placeOfSupplyOf(bill, shopState, places),
                         .gstin = registeredGstin(bill),
                         .buyer = bill.customerName.trimmed(),
                         .interstate = bill.isInterstate};
    KeyedTotals<Gstr1Rate> rates;
    for (const InvoiceTaxPart& part : invoiceTaxParts(bill)) {
        // Tax parts are finer than rates, so two items at 5 % end in one Gstr1Rate. The second
        // argument only seeds a rate not seen before.
        Gstr1Rate& rate = rates.at(rateKey(part.rate), {.rate = part.rate});
        rate.taxable += part.taxable;
        rate.igst += part.igst;
        rate.cgst += part.cgst;
        rate.sgst += part.sgst;
    }
    for (const Gstr1Rate& rate : rates.records()) invoice.rates.append(rate);
    return invoice;
}

// Groups are searched in sequence and a new one goes to the end, which keeps buyers in the order
// of their first document. Since gstr1ReturnOf feeds bills oldest first, the records within a
// group are oldest first too.
template <class Record>
void appendByGstin(QList<std::pair<QString, QList<Record>>>& groups, const QString& gstin, const Record& record) {
    for (auto& [key, records] : groups) {
        if (key != gstin) continue;
        records.append(record);
        return;
    }
    groups.append({gstin, {record}});
}

// A number series is the number without its running count: "INV-7" and "INV-12" are one
// series, "A/26-27/3" is of "A/26-27/".
struct NumberParts {
    // `count` stays -1 for a number with no trailing digits; its whole text is then the series,
    // and it sorts ahead of counted numbers.
    QString series;
    qlonglong count = -1;
};

NumberParts partsOf(const QString& number) {
    // The first group must be lazy so that the second takes all the trailing digits: "INV-10"
    // splits into "INV-" and 10. A greedy one would give "INV-1" and 0, and break the series up.
    static const QRegularExpression kTrailingDigits(QStringLiteral("^(.*?)(\\d+)$"));
    const QRegularExpressionMatch match = kTrailingDigits.match(number);
    if (!match.hasMatch()) return {number, -1};
    return {match.captured(1), match.captured(2).toLongLong()};
}

struct Series {
    Gstr1DocumentNature nature;
    QList<const Bill*> bills;
};

QList<Gstr1DocumentSeries> documentsOf(const BillRefs& bills) {
    // Invoices run in series of their own; a credit note's number is made from its invoice's, so
    // the notes are no one series by number and are listed as one, first to last as issued.
    KeyedTotals<Series> series;
    for (const Bill* bill : bills) {
        if (report_rules::isCreditNote(*bill)) {
            // The control character in front keeps this key apart from the series texts of
            // ordinary invoice numbers.
            series.at(QStringLiteral("\x01notes"), {.nature = Gstr1DocumentNature::creditNotes, .bills = {}})
                .bills.append(bill);
        } else {
            series.at(partsOf(bill->billNo).series, {.nature = Gstr1DocumentNature::invoices, .bills = {}})
                .bills.append(bill);
        }
    }
    QList<Gstr1DocumentSeries> documents;
    for (Series& one : series.records()) {
        // Invoices are ordered by their running count, since text order would put "INV-10" before
        // "INV-9"; equal counts, as in "INV-07" and "INV-7", fall back on the text.
        std::sort(one.bills.begin(), one.bills.end(), [&one](const Bill* a, const Bill* b) {
            if (one.nature == Gstr1DocumentNature::creditNotes) return a->createdAt < b->createdAt;
            const NumberParts x = partsOf(a->billNo), y = partsOf(b->billNo);
            return x.count != y.count ? x.count < y.count : a->billNo < b->billNo;
        });
        // A series is created only together with its first bill, so front() and back() always have
        // one to name.
        Gstr1DocumentSeries entry{.nature = one.nature,
                                  .from = one.bills.front()->billNo,
                                  .to = one.bills.back()->billNo,
                                  .total = int(one.bills.size())};
        for (const Bill* bill : one.bills) entry.cancelled += bill->isVoided ? 1 : 0;
        documents.append(entry);
    }
    // Follows the order of the enum values, invoices before credit notes, so reordering
    // Gstr1DocumentNature would reorder the table.
    std::stable_sort(documents.begin(), documents.end(), [](const Gstr1DocumentSeries& a, const Gstr1DocumentSeries& b) {
        return a.nature != b.nature ? a.nature < b.nature : a.from < b.from;
    });
    return documents;
}

// `sign` is 1 for a sale and -1 for a note. The key joins supply type, place and rate, as in
// "0|29|12.00", so a note reduces a sale's row only when all three agree.
void addConsumerSale(KeyedTotals<Gstr1ConsumerTotal>& totals, const Gstr1Invoice& invoice, double sign) {
    for (const Gstr1Rate& rate : invoice.rates) {
        Gstr1ConsumerTotal& total =
            totals.at(QStringLiteral("%1|%2|%3").arg(invoice.interstate).arg(invoice.placeOfSupply, rateKey(rate.rate)),
                      {.interstate = invoice.interstate, .placeOfSupply = invoice.placeOfSupply, .rate = rate.rate});
        total.taxable += sign * rate.taxable;
        total.igst += sign * rate.igst;
        total.cgst += sign * rate.cgst;
        total.sgst += sign * rate.sgst;
    }
}

void addHsn(KeyedTotals<Gstr1HsnLine>& lines, const Bill& bill, const ProductsById& products) {
    const double sign = signOf(bill);
    for (const InvoiceTaxPart& part : invoiceTaxParts(bill)) {
        QString unit = part.unit;
        // A tax part carries no product id, so the bill's item is found again by HSN code and
        // name. The first match settles it; if its product is unknown, the unit stays blank and
        // becomes "NOS".
        if (unit.trimmed().isEmpty()) {
            for (const BillLineItem& sold : bill.items) {
                if (sold.hsnCode.trimmed() != part.hsn || sold.name != part.name) continue;
                if (const Product* product = productOf(products, sold.productId)) unit = product->unit;
                break;
            }
        }
        // Description and unit code are set by the first part that opens the line; later parts at
        // the same code and rate add only to the figures.
        Gstr1HsnLine& line = lines.at(part.hsn + QLatin1Char('|') + rateKey(part.rate),
                                      {.hsn = part.hsn, .description = part.name, .uqc = gstr1UnitCode(unit),
                                       .rate = part.rate});
        line.quantity += sign * part.quantity;
        line.taxable += sign * part.taxable;
        line.igst += sign * part.igst;
        line.cgst += sign * part.cgst;
        line.sgst += sign * part.sgst;
    }
}

}  // namespace

double gstr1ConsumerInvoiceLimit(const QDate& invoiceDate) {
    return invoiceDate >= QDate(2024, 8, 1) ? 100000.0 : 250000.0;
}

QString gstr1UnitCode(const QString& unit) {
    // Keys must be lowercase and without outer spaces, because the unit is trimmed and lowered
    // before the lookup. The empty key makes a blank unit "NOS" and not "OTH".
    static const QHash<QString, QString> kCodes = {
        {"", "NOS"},      {"pcs", "NOS"},    {"pc", "NOS"},    {"nos", "NOS"},   {"no", "NOS"},
        {"piece", "NOS"}, {"pieces", "NOS"}, {"unit", "UNT"},  {"units", "UNT"}, {"kg", "KGS"},
        {"kgs", "KGS"},   {"g", "GMS"},      {"gm", "GMS"},    {"gms", "GMS"},   {"gram", "GMS"},
        {"l", "LTR"},     {"ltr", "LTR"},    {"litre", "LTR"}, {"liter", "LTR"}, {"ml", "MLT"},
        {"m", "MTR"},     {"mtr", "MTR"},    {"metre", "MTR"}, {"box", "BOX"},   {"pack", "PAC"},
        {"pkt", "PAC"},   {"packet", "PAC"}, {"dozen", "DOZ"}, {"doz", "DOZ"},   {"pair", "PRS"},
        {"set", "SET"},   {"bottle", "BTL"}, {"bag", "BAG"},   {"tin", "TIN"},   {"roll", "ROL"}};
    return kCodes.value(unit.trimmed().toLower(), QStringLiteral("OTH"));
}

QStringList gstr1UnplacedInvoices(const BillRefs& bills, const Gstr1Places& places) {
    BillRefs inOrder = bills;
    std::stable_sort(inOrder.begin(), inOrder.end(),
                     [](const Bill* a, const Bill* b) { return a->createdAt < b->createdAt; });
    QStringList unplaced;
    for (const Bill* bill : inOrder) {
        // The shop's state can be left empty here, as placeOfSupplyOf reads it only for sales
        // within the state and those are skipped first.
        if (bill->isVoided || !bill->isInterstate || !placeOfSupplyOf(*bill, QString(), places).isEmpty()) continue;
        const QString invoice = invoiceNoOf(*bill);
        // An invoice and its credit note both resolve to the invoice's number, which is listed
        // once.
        if (!unplaced.contains(invoice)) unplaced.append(invoice);
    }
    return unplaced;
}

Gstr1Return gstr1ReturnOf(const BillRefs& bills, const QString& shopState, const ProductsById& products,
                          const Gstr1Places& places) {
    // Filled before the main loop and with voided invoices too, so a note finds its invoice
    // whatever the order of `bills`.
    QHash<QString, const Bill*> invoicesByNo;
    for (const Bill* bill : bills)
        if (!report_rules::isCreditNote(*bill)) invoicesByNo.insert(bill->billNo, bill);
    // Oldest first, as an accountant reads a return.
    BillRefs inOrder = bills;
    std::stable_sort(inOrder.begin(), inOrder.end(),
                     [](const Bill* a, const Bill* b) { return a->createdAt < b->createdAt; });

    Gstr1Return result;
    KeyedTotals<Gstr1ConsumerTotal> consumers;
    KeyedTotals<Gstr1HsnLine> hsn;
    for (const Bill* bill : inOrder) {
        if (bill->isVoided) continue;
        // Runs before the split into tables, so the HSN summary takes in registered, large and
        // summed sales and their notes alike.
        addHsn(hsn, *bill, products);
        const Gstr1Invoice invoice = invoiceOf(*bill, shopState, places);
        if (!report_rules::isCreditNote(*bill)) {
            if (!invoice.gstin.isEmpty())
                appendByGstin(result.b2b, invoice.gstin, invoice);
            else if (isLargeConsumerInvoice(*bill))
                result.b2cl.append(invoice);
            else
                addConsumerSale(consumers, invoice, 1);
            continue;
        }
        // Null when the invoice is not among `bills`; the note then has no original date, and
        // without a GSTIN it comes off the consumer sums.
        const Bill* original = invoicesByNo.value(saleNoOfCreditNote(*bill));
        const Gstr1Note note{.note = invoice,
                             .originalNo = saleNoOfCreditNote(*bill),
                             .originalDate = original ? std::optional(original->createdAt.date()) : std::nullopt};
        if (!invoice.gstin.isEmpty())
            appendByGstin(result.cdnr, invoice.gstin, note);
        else if (original && isLargeConsumerInvoice(*original))
            result.cdnur.append(note);
        else
            // A note against a consumer sale that was summed is taken off that sum.
            addConsumerSale(consumers, invoice, -1);
    }
    // A sale and a note that take each other out leave no row.
    const auto nothing = [](double amount) { return std::fabs(amount) < 0.005; };
    // Amounts under half a paisa count as zero, since adding and subtracting doubles may leave a
    // tiny remainder. Taxable value and tax are tested apart, so a row with either one left stays.
    for (const Gstr1ConsumerTotal& total : consumers.records())
        if (!nothing(total.taxable) || !nothing(total.igst + total.cgst + total.sgst)) result.b2cs.append(total);
    for (const Gstr1HsnLine& line : hsn.records()) result.hsn.append(line);
    // Codes compare as text, so items without a code come first.
    std::sort(result.hsn.begin(), result.hsn.end(), [](const Gstr1HsnLine& a, const Gstr1HsnLine& b) {
        return a.hsn != b.hsn ? a.hsn < b.hsn : a.rate < b.rate;
    });
    // Takes the unfiltered `bills`, since the loop above leaves out the voided ones that must show
    // as cancelled.
    result.documents = documentsOf(bills);
    return result;
}

}  // namespace morvane::reports
