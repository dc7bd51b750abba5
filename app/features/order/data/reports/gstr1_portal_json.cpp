/*
 * Turns one month's bills into a filing, and a filing into the JSON of the return. gstr1FilingOf
 * checks the period, then the places of supply, before it builds the return; gstr1PortalJson
 * checks the GSTIN, the places and the HSN codes, and gives back a message for the user before any
 * JSON is built. Each table then has its own builder, which only reads the return and hands back a
 * new value. Invoices, notes and consumer totals share taxOf for their amounts. The JSON type
 * keeps keys in the order they are added, so the order of the statements is the order in the file.
 */
#include "features/order/data/reports/gstr1_portal_json.h"

#include <QStringList>

#include "core/utils/gstin.h"
#include "core/utils/number_text.h"
#include "features/order/domain/reports/gstr1_report.h"

namespace morvane {

using namespace reports;
using json = nlohmann::ordered_json;

namespace {

// Adding 0.0 turns a negative zero, which rounding a value such as -0.001 can leave, into plain
// zero, so that no "-0.0" is written.
double amount(double rupees) {
    // Written to the paisa: a sum of paise read back from doubles is 0.30000000000000004.
    return roundHalfAwayFromZero(rupees, 2) + 0.0;
}

// toStdString gives UTF-8, which the JSON library needs: by default it throws on other bytes when
// the value is written out.
std::string text(const QString& value) {
    return value.toStdString();
}

std::string dateText(const QDate& date) {
    return text(date.toString(QStringLiteral("dd-MM-yyyy")));
}

// The tax goes either under "iamt" or under "camt" and "samt", never both: `interstate` alone
// decides, and the amounts of the other kind are dropped even if they are not zero.
json taxOf(double taxable, double rate, double igst, double cgst, double sgst, bool interstate) {
    json tax{{"txval", amount(taxable)}, {"rt", rate}};
    if (interstate) {
        tax["iamt"] = amount(igst);
    } else {
        tax["camt"] = amount(cgst);
        tax["samt"] = amount(sgst);
    }
    // No cess is passed in, so the key is a fixed zero.
    tax["csamt"] = 0;
    return tax;
}

json itemsOf(const Gstr1Invoice& invoice) {
    json items = json::array();
    int num = 0;
    // Numbers start again at 1 for each invoice: one with goods at 5% and 18% gives items 1 and 2.
    for (const Gstr1Rate& rate : invoice.rates)
        items.push_back({{"num", ++num},
                         {"itm_det", taxOf(rate.taxable, rate.rate, rate.igst, rate.cgst, rate.sgst, invoice.interstate)}});
    return items;
}

json b2bOf(const Gstr1Return& ret) {
    json b2b = json::array();
    // The return already holds the invoices grouped by buyer, so each group becomes one "ctin"
    // entry without any search.
    for (const auto& [gstin, invoices] : ret.b2b) {
        json inv = json::array();
        for (const Gstr1Invoice& invoice : invoices)
            inv.push_back({{"inum", text(invoice.number)},
                           {"idt", dateText(invoice.date)},
                           {"val", amount(invoice.value)},
                           {"pos", text(invoice.placeOfSupply)},
                           {"rchrg", "N"},
                           {"inv_typ", "R"},
                           {"itms", itemsOf(invoice)}});
        b2b.push_back({{"ctin", text(gstin)}, {"inv", inv}});
    }
    return b2b;
}

// The return's list is flat but the file groups it by place, so the place stands on the group and
// not on the invoice. Groups come in the order their place is first met: invoices for 27, 29 and
// 27 give a group 27 with two invoices, then a group 29 with one.
json b2clOf(const Gstr1Return& ret) {
    json b2cl = json::array();
    for (const Gstr1Invoice& invoice : ret.b2cl) {
        const json entry{{"inum", text(invoice.number)},
                         {"idt", dateText(invoice.date)},
                         {"val", amount(invoice.value)},
                         {"itms", itemsOf(invoice)}};
        // Every group pushed below has a "pos", which this lookup relies on: reading a missing key
        // of a const value is not allowed.
        auto place = std::find_if(b2cl.begin(), b2cl.end(),
                                  [&](const json& group) { return group["pos"] == text(invoice.placeOfSupply); });
        // The explicit json::array keeps a first invoice as a list of one, so that later ones can
        // be pushed onto it.
        if (place == b2cl.end())
            b2cl.push_back({{"pos", text(invoice.placeOfSupply)}, {"inv", json::array({entry})}});
        else
            (*place)["inv"].push_back(entry);
    }
    return b2cl;
}

json b2csOf(const Gstr1Return& ret) {
    json b2cs = json::array();
    for (const Gstr1ConsumerTotal& total : ret.b2cs) {
        json row{{"sply_ty", total.interstate ? "INTER" : "INTRA"}, {"rt", total.rate}, {"typ", "OE"},
                 {"pos", text(total.placeOfSupply)}};
        // taxOf also sets "rt", to the same rate, so the update only adds the amounts: these rows
        // are flat and have no "itms".
        row.update(taxOf(total.taxable, total.rate, total.igst, total.cgst, total.sgst, total.interstate));
        b2cs.push_back(row);
    }
    return b2cs;
}

// The keys both credit note tables have in common; cdnrOf and cdnurOf add their own around them.
json noteOf(const Gstr1Note& note) {
    return {{"ntty", "C"},
            {"nt_num", text(note.note.number)},
            {"nt_dt", dateText(note.note.date)},
            {"val", amount(note.note.value)},
            {"pos", text(note.note.placeOfSupply)}};
}

json cdnrOf(const Gstr1Return& ret) {
    json cdnr = json::array();
    for (const auto& [gstin, notes] : ret.cdnr) {
        json nt = json::array();
        for (const Gstr1Note& note : notes) {
            json entry = noteOf(note);
            entry["rchrg"] = "N";
            entry["inv_typ"] = "R";
            entry["itms"] = itemsOf(note.note);
            nt.push_back(entry);
        }
        cdnr.push_back({{"ctin", text(gstin)}, {"nt", nt}});
    }
    return cdnr;
}

json cdnurOf(const Gstr1Return& ret) {
    json cdnur = json::array();
    for (const Gstr1Note& note : ret.cdnur) {
        // "typ" is set before the merge so that it comes first in the entry.
        json entry{{"typ", "B2CL"}};
        entry.update(noteOf(note));
        entry["itms"] = itemsOf(note.note);
        cdnur.push_back(entry);
    }
    return cdnur;
}

// Unlike taxOf, each line carries all three tax amounts, whether or not they are zero. The
// description is cut to its first 30 characters.
json hsnOf(const Gstr1Return& ret) {
    json data = json::array();
    int num = 0;
    for (const Gstr1HsnLine& line : ret.hsn)
        data.push_back({{"num", ++num},
                        {"hsn_sc", text(line.hsn)},
                        {"desc", text(line.description.left(30))},
                        {"uqc", text(line.uqc)},
                        {"qty", roundHalfAwayFromZero(line.quantity, 2) + 0.0},
                        {"rt", line.rate},
                        {"txval", amount(line.taxable)},
                        {"iamt", amount(line.igst)},
                        {"camt", amount(line.cgst)},
                        {"samt", amount(line.sgst)},
                        {"csamt", 0}});
    // The inner braces make the key and value pair, the outer ones the object; with a single pair
    // of braces this would be a two-element array.
    return {{"data", data}};
}

json docIssueOf(const Gstr1Return& ret) {
    json details = json::array();
    // One pass for each nature, so series mixed in the list come out grouped and numbered from 1
    // within their group. Two invoice series and one credit note series give numbers 1 and 2, then
    // 1; a nature without series gets no entry.
    for (const Gstr1DocumentNature nature : {Gstr1DocumentNature::invoices, Gstr1DocumentNature::creditNotes}) {
        json docs = json::array();
        int num = 0;
        for (const Gstr1DocumentSeries& series : ret.documents) {
            if (series.nature != nature) continue;
            docs.push_back({{"num", ++num},
                            {"from", text(series.from)},
                            {"to", text(series.to)},
                            {"totnum", series.total},
                            {"cancel", series.cancelled},
                            {"net_issue", series.netIssued()}});
        }
        // 1: invoices for outward supply; 5: credit notes, in the return's list of documents.
        if (!docs.empty()) details.push_back({{"doc_num", nature == Gstr1DocumentNature::invoices ? 1 : 5}, {"docs", docs}});
    }
    return {{"doc_det", details}};
}

}  // namespace

// The period's end is exclusive: 1 May 00:00 to 1 June 00:00 passes, while a quarter, or a month
// that starts on its second day, does not.
std::optional<QString> gstr1PeriodProblem(const ReportFilters& filters, const QDateTime& now) {
    const ReportPeriod period = filters.dateRange(now);
    if (period.first.date().day() == 1 && period.first.time() == QTime(0, 0) &&
        period.second == period.first.addMonths(1))
        return std::nullopt;
    return QStringLiteral("GSTR-1 is filed for one month: choose This Month, or a custom period from a month's first day to its last.");
}

std::expected<Gstr1Filing, QString> gstr1FilingOf(const ReportDataBundle& bundle, const ReportFilters& filters,
                                                  const QDateTime& now, const QString& shopGstin,
                                                  const Gstr1Places& places) {
    if (const std::optional<QString> problem = gstr1PeriodProblem(filters, now)) return std::unexpected(*problem);
    // The check above has passed, so the first day alone gives the year and month of the filing.
    const QDate first = filters.dateRange(now).first.date();
    const BillRefs bills = gstr1PeriodBills(bundle.bills, filters, now);
    if (const QStringList unplaced = gstr1UnplacedInvoices(bills, places); !unplaced.isEmpty())
        return std::unexpected(QStringLiteral("The place of supply of these sales to another state is not recorded: ") +
                               unplaced.join(QStringLiteral(", ")));
    // The map holds the addresses of the bundle's own products, so the bundle must stay unchanged
    // while the map is in use.
    ProductsById products;
    for (const Product& product : bundle.products) products.insert(product.id, &product);
    // A GSTIN that yields no state is not refused here: the state is then empty, and
    // gstr1PortalJson does the checking of the GSTIN.
    const QString shopState = Gstin::stateCode(Gstin::clean(shopGstin)).value_or(QString());
    return Gstr1Filing{.gstin = shopGstin,
                       .year = first.year(),
                       .month = first.month(),
                       .ret = gstr1ReturnOf(bills, shopState, products, places)};
}

std::expected<nlohmann::ordered_json, QString> gstr1PortalJson(const Gstr1Filing& filing) {
    const QString gstin = Gstin::clean(filing.gstin);
    if (!Gstin::isValid(gstin))
        return std::unexpected(QStringLiteral("The shop's GSTIN is missing or not valid. Enter it in Shop details."));
    // The caller asks for the places first (gstr1UnplacedInvoices); a file without one would be
    // turned away by the portal, so none is written.
    bool unplaced = false;
    // One empty place in any of these three tables is enough to refuse the whole file.
    for (const Gstr1Invoice& invoice : filing.ret.b2cl) unplaced = unplaced || invoice.placeOfSupply.isEmpty();
    for (const Gstr1Note& note : filing.ret.cdnur) unplaced = unplaced || note.note.placeOfSupply.isEmpty();
    for (const Gstr1ConsumerTotal& total : filing.ret.b2cs) unplaced = unplaced || total.placeOfSupply.isEmpty();
    if (unplaced) return std::unexpected(QStringLiteral("The place of supply of a sale to another state is not recorded."));
    QStringList withoutHsn;
    // An item can stand on several lines, for instance at two rates, but is named once in the
    // message.
    for (const Gstr1HsnLine& line : filing.ret.hsn)
        if (line.hsn.isEmpty() && !withoutHsn.contains(line.description)) withoutHsn.append(line.description);
    if (!withoutHsn.isEmpty())
        return std::unexpected(QStringLiteral("These items have no HSN code, which the return asks for: ") +
                               withoutHsn.join(QStringLiteral(", ")));
    // The month is padded to two digits: May 2026 gives "052026".
    json file{{"gstin", text(gstin)}, {"fp", text(QStringLiteral("%1%2").arg(filing.month, 2, 10, QLatin1Char('0')).arg(filing.year))}};
    // Leaves out a table whose array is empty. The calls below set the order of the tables in the
    // file.
    const auto section = [&file](const char* key, json value) {
        if (!value.empty()) file[key] = std::move(value);
    };
    section("b2b", b2bOf(filing.ret));
    section("b2cl", b2clOf(filing.ret));
    section("b2cs", b2csOf(filing.ret));
    section("cdnr", cdnrOf(filing.ret));
    section("cdnur", cdnurOf(filing.ret));
    // These two builders wrap their list in an object, which is never empty itself, so the list is
    // tested here instead of in `section`.
    if (!filing.ret.hsn.isEmpty()) file["hsn"] = hsnOf(filing.ret);
    if (!filing.ret.documents.isEmpty()) file["doc_issue"] = docIssueOf(filing.ret);
    return file;
}

}  // namespace morvane
