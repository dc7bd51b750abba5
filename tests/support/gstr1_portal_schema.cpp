/*
 * Walks a GSTR-1 return held as JSON and gathers what is wrong with it, going on after a problem
 * instead of stopping at the first. One Checker passes through the sections and collects messages
 * that begin with the path of the value, such as b2b[0].inv[2].val. The value checks report a bad
 * value and hand back zero or an invalid date, so later sums still run; one fault can therefore
 * give several messages. The shop's state has to be taken from its GSTIN before the sections are
 * read, because it decides which taxes a line must carry.
 */
#include "tests/support/gstr1_portal_schema.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <cmath>
#include <set>
#include <string>

namespace morvane::test {

namespace {

using json = nlohmann::ordered_json;

// The value under `key`, or null when `value` has none: a file that lacks a key is reported, and
// read on as if the key were null.
const json& field(const json& value, const char* key) {
    // Static, so the reference handed back for a missing key stays valid after the call.
    static const json kNone;
    if (!value.is_object()) return kNone;
    const auto found = value.find(key);
    return found == value.end() ? kNone : *found;
}

// Collects problems for one file and holds the rules for single values. Type checks come before
// each `get`, which would throw on a value of the wrong type and end the run instead of adding a
// message.
class Checker {
public:
    QStringList problems;

    void fail(const std::string& where, const QString& what) { problems.append(QString::fromStdString(where) + ": " + what); }

    // Exactly the keys `required` plus any of `optional`.
    bool object(const json& value, const std::string& where, const std::set<std::string>& required,
                const std::set<std::string>& optional = {}) {
        if (!value.is_object()) {
            fail(where, "not an object");
            return false;
        }
        for (const std::string& key : required)
            if (!value.contains(key)) fail(where, QStringLiteral("no \"%1\"").arg(QString::fromStdString(key)));
        for (const auto& [key, item] : value.items())
            if (!required.count(key) && !optional.count(key))
                fail(where, QStringLiteral("unknown key \"%1\"").arg(QString::fromStdString(key)));
        // Missing and unknown keys are reported but still give true; only a value that is not an
        // object gives false. Callers may go on reading after true, as long as they read keys in a
        // way that copes with a missing one.
        return true;
    }

    bool nonEmptyArray(const json& value, const std::string& where) {
        if (!value.is_array() || value.empty()) {
            fail(where, "not a non-empty list");
            return false;
        }
        return true;
    }

    // `match` finds the pattern anywhere in the text, so the patterns passed here need their own ^
    // and $. The message shows the value as JSON, which lets a null or a number be told from a
    // string.
    void pattern(const json& value, const std::string& where, const char* regex, const char* what) {
        if (!value.is_string() || !QRegularExpression(QString::fromLatin1(regex)).match(QString::fromStdString(value.get<std::string>())).hasMatch())
            fail(where, QStringLiteral("not %1: %2").arg(QString::fromLatin1(what), QString::fromStdString(value.dump())));
    }

    // Checks the shape only: the last character is not worked out as a check digit, and the
    // leading state digits are not held against the `state` rule.
    void gstin(const json& value, const std::string& where) {
        pattern(value, where, "^[0-9]{2}[A-Z]{5}[0-9]{4}[A-Z][1-9A-Z]Z[0-9A-Z]$", "a GSTIN");
    }
    // Codes are two-character strings from 01 to 38, or 97. "07" passes, while "7", "39" and the
    // number 7 are reported.
    void state(const json& value, const std::string& where) {
        pattern(value, where, "^(0[1-9]|[12][0-9]|3[0-8]|97)$", "a state code");
    }
    void documentNo(const json& value, const std::string& where) {
        pattern(value, where, "^[A-Za-z0-9/-]{1,16}$", "a document number of up to 16 letters, digits, / and -");
    }
    // The calendar is checked as well as the layout, so "31-02-2025" is reported. The invalid date
    // then returned must be tested with `isValid` before it is compared.
    QDate date(const json& value, const std::string& where) {
        const QDate day = value.is_string() ? QDate::fromString(QString::fromStdString(value.get<std::string>()),
                                                                QStringLiteral("dd-MM-yyyy"))
                                            : QDate();
        if (!day.isValid()) fail(where, QStringLiteral("not a dd-mm-yyyy date: %1").arg(QString::fromStdString(value.dump())));
        return day;
    }
    void oneOf(const json& value, const std::string& where, const std::set<std::string>& allowed) {
        if (!value.is_string() || !allowed.count(value.get<std::string>()))
            fail(where, QStringLiteral("not an allowed value: %1").arg(QString::fromStdString(value.dump())));
    }
    double money(const json& value, const std::string& where, bool mayBeNegative = false) {
        if (!value.is_number()) {
            fail(where, "not a number");
            return 0;
        }
        const double amount = value.get<double>();
        // A whole number of paise is allowed a tiny error because decimals are not exact in
        // binary: 0.29 * 100 comes out just under 29 and passes, while 10.255 gives 1025.5 and is
        // reported.
        if (std::fabs(amount * 100 - std::round(amount * 100)) > 1e-6) fail(where, "not to the paisa");
        if (!mayBeNegative && amount < 0) fail(where, "below zero");
        return amount;
    }
    double rate(const json& value, const std::string& where) {
        // These are full rates, not the CGST or SGST half, so an 18% line within the state says 18
        // and a 9 is reported. A rejected rate counts as 0, which can make the tax comparison that
        // follows fail too.
        static const std::set<double> kRates = {0, 0.1, 0.25, 1, 1.5, 3, 5, 6, 7.5, 12, 18, 28, 40};
        if (!value.is_number() || !kRates.count(value.get<double>())) {
            fail(where, QStringLiteral("not a GST rate: %1").arg(QString::fromStdString(value.dump())));
            return 0;
        }
        return value.get<double>();
    }
    int count(const json& value, const std::string& where) {
        // A number written with a decimal point, such as 5.0, is read as a floating value and is
        // not taken as a count.
        if (!value.is_number_integer() || value.get<int>() < 0) {
            fail(where, "not a count");
            return 0;
        }
        return value.get<int>();
    }

    // txval, rt, then IGST across the state line or CGST and SGST within it, and cess; the tax
    // within a rupee of the rate's.
    void tax(const json& value, const std::string& where, bool interstate, bool mayBeNegative = false) {
        // The key set depends on the side of the state line, so a line across it that carries camt
        // is reported for an unknown key as well as for the missing iamt. `value` below needs an
        // object, which is why anything else returns here.
        if (!object(value, where, interstate ? std::set<std::string>{"txval", "rt", "iamt", "csamt"}
                                             : std::set<std::string>{"txval", "rt", "camt", "samt", "csamt"}))
            return;
        const double taxable = money(value.value("txval", json()), where + ".txval", mayBeNegative);
        const double percent = rate(value.value("rt", json()), where + ".rt");
        double charged = 0;
        if (interstate) {
            charged = money(value.value("iamt", json()), where + ".iamt", mayBeNegative);
        } else {
            const double cgst = money(value.value("camt", json()), where + ".camt", mayBeNegative);
            const double sgst = money(value.value("samt", json()), where + ".samt", mayBeNegative);
            // One paisa of difference is allowed for rounding; the limit sits slightly above 0.01
            // so that binary error does not push an exact paisa over it.
            if (std::fabs(cgst - sgst) > 0.011) fail(where, "CGST and SGST differ by more than a paisa");
            charged = cgst + sgst;
        }
        money(value.value("csamt", json()), where + ".csamt", mayBeNegative);
        // For 1000 at 18%, 90 + 90 within the state or 180 across it matches exactly, and a total
        // of 181.50 is reported. Cess is left out of the sum, as the rate does not cover it.
        if (std::fabs(charged - taxable * percent / 100) > 1.0) fail(where, "tax is not the rate of the taxable value");
    }

    void items(const json& value, const std::string& where, bool interstate) {
        if (!nonEmptyArray(value, where)) return;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (!object(value[i], at, {"num", "itm_det"})) continue;
            // Only a whole number of at least 1 is asked for; repeated or skipped serial numbers
            // are not reported.
            if (!field(value[i], "num").is_number_integer() || field(value[i], "num").get<int>() < 1) fail(at + ".num", "not a serial number");
            tax(field(value[i], "itm_det"), at + ".itm_det", interstate);
        }
    }

    // The first two characters of the shop's own GSTIN. It stays empty when that GSTIN is not a
    // string, and then each place of supply given as a string counts as another state.
    QString m_shopState;
};

std::string key(const std::string& where, std::size_t i) {
    return where + "[" + std::to_string(i) + "]";
}

// With a shop in "27", a place of "29" is across the line and "27" is not. A place that is missing
// or not a string counts as within the state, so its lines are then expected to carry camt and
// samt.
bool acrossStates(const json& pos, const QString& shopState) {
    return pos.is_string() && QString::fromStdString(pos.get<std::string>()) != shopState;
}

// Checks the invoices of one group. Invoices to registered buyers carry their own place of supply,
// while for large consumer invoices the place stands on the group and the caller checks it.
void invoices(Checker& c, const json& list, const std::string& where, bool registered) {
    if (!c.nonEmptyArray(list, where)) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = key(where, i);
        const json& inv = list[i];
        const bool ok = registered ? c.object(inv, at, {"inum", "idt", "val", "pos", "rchrg", "inv_typ", "itms"}, {"etin"})
                                   : c.object(inv, at, {"inum", "idt", "val", "itms"}, {"etin"});
        if (!ok) continue;
        c.documentNo(field(inv, "inum"), at + ".inum");
        const QDate day = c.date(field(inv, "idt"), at + ".idt");
        // The invoice value is not compared with the sum of its items; for a registered buyer it
        // only has to be a proper amount.
        const double value = c.money(field(inv, "val"), at + ".val");
        if (registered) {
            c.state(field(inv, "pos"), at + ".pos");
            c.oneOf(field(inv, "rchrg"), at + ".rchrg", {"Y", "N"});
            c.oneOf(field(inv, "inv_typ"), at + ".inv_typ", {"R", "SEWP", "SEWOP", "DE", "CBW"});
            c.items(field(inv, "itms"), at + ".itms", acrossStates(field(inv, "pos"), c.m_shopState));
        } else {
            // Large consumer invoices are interstate and above the limit of their date.
            const double limit = day.isValid() && day < QDate(2024, 8, 1) ? 250000 : 100000;
            // The limit itself is not enough: 100000 dated 01-08-2024 is reported and 100000.01
            // passes, while 200000 dated 31-07-2024 still falls under the older limit. An invalid
            // date is held to the lower limit.
            if (value <= limit) c.fail(at + ".val", "not above the limit of a large consumer invoice");
            c.items(field(inv, "itms"), at + ".itms", true);
        }
    }
}

// Checks credit and debit notes. Amounts may not be below zero, since `ntty` tells the direction:
// a credit of 118 is "C" with 118, not -118.
void notes(Checker& c, const json& list, const std::string& where, bool registered) {
    if (!c.nonEmptyArray(list, where)) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = key(where, i);
        const json& nt = list[i];
        const bool ok = registered
                            ? c.object(nt, at, {"ntty", "nt_num", "nt_dt", "val", "pos", "rchrg", "inv_typ", "itms"})
                            : c.object(nt, at, {"typ", "ntty", "nt_num", "nt_dt", "val", "pos", "itms"});
        if (!ok) continue;
        c.oneOf(field(nt, "ntty"), at + ".ntty", {"C", "D"});
        c.documentNo(field(nt, "nt_num"), at + ".nt_num");
        c.date(field(nt, "nt_dt"), at + ".nt_dt");
        c.money(field(nt, "val"), at + ".val");
        c.state(field(nt, "pos"), at + ".pos");
        if (registered) {
            c.oneOf(field(nt, "rchrg"), at + ".rchrg", {"Y", "N"});
            c.oneOf(field(nt, "inv_typ"), at + ".inv_typ", {"R", "SEWP", "SEWOP", "DE", "CBW"});
            c.items(field(nt, "itms"), at + ".itms", acrossStates(field(nt, "pos"), c.m_shopState));
        } else {
            c.oneOf(field(nt, "typ"), at + ".typ", {"B2CL", "EXPWP", "EXPWOP"});
            // Notes to unregistered buyers must carry iamt whatever their place of supply, as
            // their three types stand for large interstate sales and exports.
            c.items(field(nt, "itms"), at + ".itms", true);
        }
    }
}

}  // namespace

// An empty list means that none of these checks found a problem. Only a file that is not an object
// ends the check early; sections that are left out are passed over.
QStringList gstr1SchemaProblems(const json& file) {
    Checker c;
    if (!c.object(file, "file", {"gstin", "fp"}, {"b2b", "b2cl", "b2cs", "cdnr", "cdnur", "hsn", "doc_issue"}))
        return c.problems;
    c.gstin(field(file, "gstin"), "gstin");
    // April 2025 is "042025"; "132025" fails on its month and "42025" for want of the leading
    // zero.
    c.pattern(field(file, "fp"), "fp", "^(0[1-9]|1[0-2])20[0-9]{2}$", "a period MMYYYY");
    // Must come before the sections, which compare each place of supply with it. It is set even
    // when the GSTIN failed its own check.
    if (field(file, "gstin").is_string()) c.m_shopState = QString::fromStdString(field(file, "gstin").get<std::string>()).left(2);

    // `[]` on a constant object needs the key to exist, hence the question first. An absent
    // section and one written as null both come back null and are skipped, whereas an empty list
    // is reported.
    const auto section = [&file](const char* name) { return file.contains(name) ? file[name] : json(); };
    if (const json b2b = section("b2b"); !b2b.is_null() && c.nonEmptyArray(b2b, "b2b")) {
        for (std::size_t i = 0; i < b2b.size(); ++i) {
            const std::string at = key("b2b", i);
            if (!c.object(b2b[i], at, {"ctin", "inv"})) continue;
            c.gstin(field(b2b[i], "ctin"), at + ".ctin");
            invoices(c, field(b2b[i], "inv"), at + ".inv", true);
        }
    }
    if (const json b2cl = section("b2cl"); !b2cl.is_null() && c.nonEmptyArray(b2cl, "b2cl")) {
        for (std::size_t i = 0; i < b2cl.size(); ++i) {
            const std::string at = key("b2cl", i);
            if (!c.object(b2cl[i], at, {"pos", "inv"})) continue;
            c.state(field(b2cl[i], "pos"), at + ".pos");
            // A missing place of supply counts as within the state, so it is reported here too, on
            // top of the failed state code.
            if (!acrossStates(field(b2cl[i], "pos"), c.m_shopState)) c.fail(at + ".pos", "a large consumer invoice within the state");
            invoices(c, field(b2cl[i], "inv"), at + ".inv", false);
        }
    }
    if (const json b2cs = section("b2cs"); !b2cs.is_null() && c.nonEmptyArray(b2cs, "b2cs")) {
        for (std::size_t i = 0; i < b2cs.size(); ++i) {
            const std::string at = key("b2cs", i);
            const json& row = b2cs[i];
            // These rows are read with `value` and `erase`, which throw on anything but an object,
            // so other values have to be turned away first.
            if (!row.is_object()) {
                c.fail(at, "not an object");
                continue;
            }
            c.oneOf(row.value("sply_ty", json()), at + ".sply_ty", {"INTRA", "INTER"});
            c.oneOf(row.value("typ", json()), at + ".typ", {"OE", "E"});
            c.state(row.value("pos", json()), at + ".pos");
            const bool inter = acrossStates(row.value("pos", json()), c.m_shopState);
            // The side is worked out from the place of supply and compared with what the row
            // claims: for a shop in "27", a row for "29" must say INTER and one for "27" INTRA.
            if (row.value("sply_ty", json()) != (inter ? "INTER" : "INTRA")) c.fail(at + ".sply_ty", "not the side of the state line its place is on");
            json tax = row;
            // `tax` accepts no keys beyond its own, so the row's other keys are removed from a
            // copy. A key that is not there is simply ignored, which leaves `etin` optional.
            for (const char* own : {"sply_ty", "typ", "pos", "etin"}) tax.erase(own);
            // Summed sales net of their notes: a sum may come out below zero.
            c.tax(tax, at, inter, true);
        }
    }
    if (const json cdnr = section("cdnr"); !cdnr.is_null() && c.nonEmptyArray(cdnr, "cdnr")) {
        for (std::size_t i = 0; i < cdnr.size(); ++i) {
            const std::string at = key("cdnr", i);
            if (!c.object(cdnr[i], at, {"ctin", "nt"})) continue;
            c.gstin(field(cdnr[i], "ctin"), at + ".ctin");
            notes(c, field(cdnr[i], "nt"), at + ".nt", true);
        }
    }
    // This section is a plain list of notes with no grouping by buyer, so `notes` does the
    // empty-list check itself.
    if (const json cdnur = section("cdnur"); !cdnur.is_null()) notes(c, cdnur, "cdnur", false);
    if (const json hsn = section("hsn"); !hsn.is_null() && c.object(hsn, "hsn", {"data"}) && c.nonEmptyArray(field(hsn, "data"), "hsn.data")) {
        // Codes must match exactly, capitals included: "KGS" passes, "KG" and "kgs" do not.
        static const std::set<std::string> kUnits = {"BAG", "BAL", "BDL", "BKL", "BOU", "BOX", "BTL", "BUN", "CAN", "CBM",
                                                     "CCM", "CMS", "CTN", "DOZ", "DRM", "GGK", "GMS", "GRS", "GYD", "KGS",
                                                     "KLR", "KME", "LTR", "MLT", "MTR", "MTS", "NOS", "OTH", "PAC", "PCS",
                                                     "PRS", "QTL", "ROL", "SET", "SQF", "SQM", "SQY", "TBS", "TGM", "THD",
                                                     "TON", "TUB", "UGS", "UNT", "YDS"};
        const json& data = field(hsn, "data");
        for (std::size_t i = 0; i < data.size(); ++i) {
            const std::string at = key("hsn.data", i);
            const json& line = data[i];
            if (!c.object(line, at, {"num", "hsn_sc", "desc", "uqc", "qty", "rt", "txval", "iamt", "camt", "samt", "csamt"})) continue;
            // The code has to be a string. Four digits may be followed by one or two pairs, so
            // "1006" and "100630" pass and "10063" is reported.
            c.pattern(field(line, "hsn_sc"), at + ".hsn_sc", "^[0-9]{4}([0-9]{2}){0,2}$", "an HSN code of 4, 6 or 8 digits");
            if (!field(line, "desc").is_string() || field(line, "desc").get<std::string>().size() > 30) c.fail(at + ".desc", "not a text of up to 30 characters");
            c.oneOf(field(line, "uqc"), at + ".uqc", kUnits);
            if (!field(line, "qty").is_number()) c.fail(at + ".qty", "not a number");
            const double percent = c.rate(field(line, "rt"), at + ".rt");
            const double taxable = c.money(field(line, "txval"), at + ".txval", true);
            // An HSN line sums sales from both sides of the state line, so all three taxes must be
            // present and are added together. For 1000 at 18%, half of it sold across the line, 90
            // + 45 + 45 gives the expected 180. Negative amounts are accepted here.
            const double charged = c.money(field(line, "iamt"), at + ".iamt", true) + c.money(field(line, "camt"), at + ".camt", true) +
                                   c.money(field(line, "samt"), at + ".samt", true);
            c.money(field(line, "csamt"), at + ".csamt", true);
            if (std::fabs(charged - taxable * percent / 100) > 1.0) c.fail(at, "tax is not the rate of the taxable value");
        }
    }
    if (const json doc = section("doc_issue"); !doc.is_null() && c.object(doc, "doc_issue", {"doc_det"}) &&
                                               c.nonEmptyArray(field(doc, "doc_det"), "doc_issue.doc_det")) {
        for (std::size_t i = 0; i < field(doc, "doc_det").size(); ++i) {
            const std::string at = key("doc_issue.doc_det", i);
            const json& nature = field(doc, "doc_det")[i];
            if (!c.object(nature, at, {"doc_num", "docs"})) continue;
            // The type is tested first, so `get` runs only on an integer and cannot throw.
            if (!field(nature, "doc_num").is_number_integer() || field(nature, "doc_num").get<int>() < 1 || field(nature, "doc_num").get<int>() > 12)
                c.fail(at + ".doc_num", "not a nature of document 1 to 12");
            if (!c.nonEmptyArray(field(nature, "docs"), at + ".docs")) continue;
            for (std::size_t j = 0; j < field(nature, "docs").size(); ++j) {
                const std::string d = key(at + ".docs", j);
                const json& series = field(nature, "docs")[j];
                if (!c.object(series, d, {"num", "from", "to", "totnum", "cancel", "net_issue"})) continue;
                c.documentNo(field(series, "from"), d + ".from");
                c.documentNo(field(series, "to"), d + ".to");
                const int total = c.count(field(series, "totnum"), d + ".totnum");
                const int cancelled = c.count(field(series, "cancel"), d + ".cancel");
                // Ten issued with two cancelled must give a net of eight. A count that was itself
                // rejected enters as 0 and can cause a second message here. The `from` and `to`
                // numbers are not used to work out the total.
                if (c.count(field(series, "net_issue"), d + ".net_issue") != total - cancelled) c.fail(d + ".net_issue", "not the total less the cancelled");
            }
        }
    }
    return c.problems;
}

}  // namespace morvane::test
