/*
 * Lays out one month's return as seven sheets of text cells. sheetOf makes the part they share,
 * which is the title, two blank rows, the column headers and the flags for code columns; each
 * table's function then appends its data rows below. Cells are matched to headers by position
 * alone, so a column added, moved or removed must change in the header list, in the appended row
 * and in the list of code columns together. Nothing is checked or refused here: what the return
 * holds is written as it is.
 */
#include "features/order/data/reports/gstr1_workbook.h"

#include <QHash>
#include <QLocale>

#include "core/utils/gst_states.h"
#include "core/utils/number_text.h"

namespace morvane {

using namespace reports;

namespace {

QString money(double rupees) {
    return fixedNumberText(rupees, 2);
}

QString rate(double percent) {
    return fixedNumberText(percent, 2);
}

// The template's dates: "02-May-2026".
QString dateText(const QDate& date) {
    // The locale is fixed to English so that the month's name does not follow the language of the
    // computer.
    return QLocale(QLocale::English).toString(date, QStringLiteral("dd-MMM-yyyy"));
}

// The template's unit list writes each code with its name.
QString unitText(const QString& code) {
    // Built once, on the first call. A code not in the list keeps its own letters but takes the
    // name OTHERS: "KGS" gives "KGS-KILOGRAMS", while "XYZ" gives "XYZ-OTHERS".
    static const QHash<QString, QString> kNames = {
        {"NOS", "NUMBERS"}, {"UNT", "UNITS"},    {"KGS", "KILOGRAMS"}, {"GMS", "GRAMMES"}, {"LTR", "LITRES"},
        {"MLT", "MILILITRE"}, {"MTR", "METERS"}, {"BOX", "BOX"},       {"PAC", "PACKS"},   {"DOZ", "DOZENS"},
        {"PRS", "PAIRS"},   {"SET", "SETS"},     {"BTL", "BOTTLES"},   {"BAG", "BAGS"},    {"TIN", "TINS"},
        {"ROL", "ROLLS"},   {"OTH", "OTHERS"}};
    return code + QLatin1Char('-') + kNames.value(code, QStringLiteral("OTHERS"));
}

// `codeColumns` holds column positions counted from 0, and each must be less than the number of
// columns, since it indexes the flags directly.
WorkbookSheet sheetOf(const QString& name, const QString& title, const QStringList& columns,
                      const QList<int>& codeColumns) {
    // The title is row 0, rows 1 and 2 are blank and the headers are row 3, which must agree with
    // kGstr1HeaderRow. Four rows therefore count as header, and the first row appended becomes the
    // fifth of the sheet.
    WorkbookSheet sheet{.name = name, .rows = {{title}, {}, {}, columns}, .headerRows = kGstr1HeaderRow + 1};
    sheet.codes = QList<bool>(columns.size(), false);
    for (const int column : codeColumns) sheet.codes[column] = true;
    return sheet;
}

// One row for each rate of each invoice. An invoice at 5% and 18% takes two rows, both with its
// number and its full value, so adding up the value column would count it twice; only the taxable
// value is split. An invoice without rates gets no row.
WorkbookSheet b2b(const Gstr1Return& ret) {
    WorkbookSheet sheet = sheetOf("b2b", "Summary For B2B(4)",
                                  {"GSTIN/UIN of Recipient", "Receiver Name", "Invoice Number", "Invoice date",
                                   "Invoice Value", "Place Of Supply", "Reverse Charge", "Applicable % of Tax Rate",
                                   "Invoice Type", "E-Commerce GSTIN", "Rate", "Taxable Value", "Cess Amount"},
                                  {0, 1, 2, 3, 5});
    for (const auto& [gstin, invoices] : ret.b2b)
        for (const Gstr1Invoice& invoice : invoices)
            for (const Gstr1Rate& part : invoice.rates)
                sheet.rows.append({gstin, invoice.buyer, invoice.number, dateText(invoice.date), money(invoice.value),
                                   gstPlaceOfSupplyText(invoice.placeOfSupply), "N", "", "Regular B2B", "",
                                   rate(part.rate), money(part.taxable), "0.00"});
    return sheet;
}

// Rows are not grouped by place as in the JSON: each one carries its own place of supply. An
// invoice with several rates repeats its value here too.
WorkbookSheet b2cl(const Gstr1Return& ret) {
    WorkbookSheet sheet = sheetOf("b2cl", "Summary For B2CL(5)",
                                  {"Invoice Number", "Invoice date", "Invoice Value", "Place Of Supply",
                                   "Applicable % of Tax Rate", "Rate", "Taxable Value", "Cess Amount",
                                   "E-Commerce GSTIN"},
                                  {0, 1, 3});
    for (const Gstr1Invoice& invoice : ret.b2cl)
        for (const Gstr1Rate& part : invoice.rates)
            sheet.rows.append({invoice.number, dateText(invoice.date), money(invoice.value),
                               gstPlaceOfSupplyText(invoice.placeOfSupply), "", rate(part.rate), money(part.taxable),
                               "0.00", ""});
    return sheet;
}

// The totals arrive already summed, so each one is a single row. There is no column for sales
// within or outside the state, which the JSON gives as "sply_ty"; only the place is written.
WorkbookSheet b2cs(const Gstr1Return& ret) {
    WorkbookSheet sheet = sheetOf("b2cs", "Summary For B2CS(7)",
                                  {"Type", "Place Of Supply", "Applicable % of Tax Rate", "Rate", "Taxable Value",
                                   "Cess Amount", "E-Commerce GSTIN"},
                                  {0, 1});
    for (const Gstr1ConsumerTotal& total : ret.b2cs)
        sheet.rows.append({"OE", gstPlaceOfSupplyText(total.placeOfSupply), "", rate(total.rate), money(total.taxable),
                           "0.00", ""});
    return sheet;
}

// Rows split by rate as in b2b, but the columns are in another order: the note's value comes after
// the supply type, not after the date.
WorkbookSheet cdnr(const Gstr1Return& ret) {
    WorkbookSheet sheet = sheetOf("cdnr", "Summary For CDNR(9B)",
                                  {"GSTIN/UIN of Recipient", "Receiver Name", "Note Number", "Note Date", "Note Type",
                                   "Place Of Supply", "Reverse Charge", "Note Supply Type", "Note Value",
                                   "Applicable % of Tax Rate", "Rate", "Taxable Value", "Cess Amount"},
                                  {0, 1, 2, 3, 5});
    for (const auto& [gstin, notes] : ret.cdnr)
        for (const Gstr1Note& note : notes)
            for (const Gstr1Rate& part : note.note.rates)
                sheet.rows.append({gstin, note.note.buyer, note.note.number, dateText(note.note.date), "C",
                                   gstPlaceOfSupplyText(note.note.placeOfSupply), "N", "Regular B2B",
                                   money(note.note.value), "", rate(part.rate), money(part.taxable), "0.00"});
    return sheet;
}

// The first column is the fixed type "B2CL" and is not flagged as a code, so the flagged positions
// start at 1.
WorkbookSheet cdnur(const Gstr1Return& ret) {
    WorkbookSheet sheet = sheetOf("cdnur", "Summary For CDNUR(9B)",
                                  {"UR Type", "Note Number", "Note Date", "Note Type", "Place Of Supply", "Note Value",
                                   "Applicable % of Tax Rate", "Rate", "Taxable Value", "Cess Amount"},
                                  {1, 2, 4});
    for (const Gstr1Note& note : ret.cdnur)
        for (const Gstr1Rate& part : note.note.rates)
            sheet.rows.append({"B2CL", note.note.number, dateText(note.note.date), "C",
                               gstPlaceOfSupplyText(note.note.placeOfSupply), money(note.note.value), "",
                               rate(part.rate), money(part.taxable), "0.00"});
    return sheet;
}

// The only sheet with tax amounts; the others give just the rate and the taxable value. The
// description is written in full, where the JSON cuts it, and a line without an HSN code still
// gets its row, with that cell empty.
WorkbookSheet hsn(const Gstr1Return& ret) {
    WorkbookSheet sheet = sheetOf("hsn", "Summary For HSN(12)",
                                  {"HSN", "Description", "UQC", "Total Quantity", "Total Value", "Rate",
                                   "Taxable Value", "Integrated Tax Amount", "Central Tax Amount",
                                   "State/UT Tax Amount", "Cess Amount"},
                                  {0, 1, 2});
    for (const Gstr1HsnLine& line : ret.hsn)
        sheet.rows.append({line.hsn, line.description, unitText(line.uqc), fixedNumberText(line.quantity, 2),
                           money(line.totalValue()), rate(line.rate), money(line.taxable), money(line.igst),
                           money(line.cgst), money(line.sgst), "0.00"});
    return sheet;
}

// Series stay in the return's order and are not grouped by nature. Any nature other than invoices
// is written as a credit note, so a new one would need its own case here.
WorkbookSheet docs(const Gstr1Return& ret) {
    WorkbookSheet sheet = sheetOf("docs", "Summary of documents issued during the tax period (13)",
                                  {"Nature of Document", "Sr. No. From", "Sr. No. To", "Total Number", "Cancelled"},
                                  {0, 1, 2});
    for (const Gstr1DocumentSeries& series : ret.documents)
        sheet.rows.append({series.nature == Gstr1DocumentNature::invoices ? QStringLiteral("Invoices for outward supply")
                                                                          : QStringLiteral("Credit Note"),
                           series.from, series.to, QString::number(series.total), QString::number(series.cancelled)});
    return sheet;
}

}  // namespace

// All seven sheets are returned even when a table is empty; such a sheet has just its title and
// headers.
QList<WorkbookSheet> gstr1WorkbookSheets(const Gstr1Return& ret) {
    return {b2b(ret), b2cl(ret), b2cs(ret), cdnr(ret), cdnur(ret), hsn(ret), docs(ret)};
}

}  // namespace morvane
