// GSTR-1 of the kirana's taxed May (see gstr1_shop_month_test.cpp for the month worked by hand)
// written as the GST portal's JSON file and Excel workbook through the export the Reports screen
// runs, read back and checked key by key, and every file against the schema of the portal's format.
// INV-8 went to Tamil Nadu (33) and INV-9 to Maharashtra (27), as the user tells the export: the
// bills of a walk-in record no state.
#include "features/order/data/reports/report_export_service.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "features/order/data/reports/gstr1_portal_json.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fixed_time_zone.h"
#include "tests/support/gstr1_portal_schema.h"
#include "tests/support/shop_month.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

using json = nlohmann::ordered_json;
using test::ShopMonth;

// Only the two consumer sales need an entry. INV-5 and INV-6 have a registered buyer, and their
// place of supply in the file below matches the first two digits of the buyer's GSTIN.
const reports::Gstr1Places kPlaces = {{"INV-8", "33"}, {"INV-9", "27"}};

// The file expected, in the order its keys must be written. INV-5 has 1000 at 5% (25 + 25) and 400
// at 18% (36 + 36), so its value is 1400 + 122 = 1522. INV-6 goes to another state, so its 12% on
// 3000 is one integrated tax of 360. The HSN rows are net of returns: the TV's 80000 is INV-9's
// 120000 less the 40000 of its credit note. Documents INV-5 to INV-10 are 6, less 1 cancelled, so
// 5.
const char* const kMay = R"({
 "gstin": "29AAAPS1234K1ZM", "fp": "052026",
 "b2b": [
  {"ctin": "29AABCR5678M1ZL", "inv": [{"inum": "INV-5", "idt": "02-05-2026", "val": 1522.0, "pos": "29", "rchrg": "N",
    "inv_typ": "R", "itms": [{"num": 1, "itm_det": {"txval": 1000.0, "rt": 5.0, "camt": 25.0, "samt": 25.0, "csamt": 0}},
                             {"num": 2, "itm_det": {"txval": 400.0, "rt": 18.0, "camt": 36.0, "samt": 36.0, "csamt": 0}}]}]},
  {"ctin": "27AACCM9012N1Z7", "inv": [{"inum": "INV-6", "idt": "03-05-2026", "val": 3360.0, "pos": "27", "rchrg": "N",
    "inv_typ": "R", "itms": [{"num": 1, "itm_det": {"txval": 3000.0, "rt": 12.0, "iamt": 360.0, "csamt": 0}}]}]}],
 "b2cl": [{"pos": "27", "inv": [{"inum": "INV-9", "idt": "06-05-2026", "val": 141600.0,
    "itms": [{"num": 1, "itm_det": {"txval": 120000.0, "rt": 18.0, "iamt": 21600.0, "csamt": 0}}]}]}],
 "b2cs": [
  {"sply_ty": "INTRA", "rt": 12.0, "typ": "OE", "pos": "29", "txval": 600.0, "camt": 36.0, "samt": 36.0, "csamt": 0},
  {"sply_ty": "INTER", "rt": 18.0, "typ": "OE", "pos": "33", "txval": 200.0, "iamt": 36.0, "csamt": 0}],
 "cdnr": [{"ctin": "29AABCR5678M1ZL", "nt": [{"ntty": "C", "nt_num": "CN-INV-5-01", "nt_dt": "10-05-2026", "val": 94.4,
    "pos": "29", "rchrg": "N", "inv_typ": "R",
    "itms": [{"num": 1, "itm_det": {"txval": 80.0, "rt": 18.0, "camt": 7.2, "samt": 7.2, "csamt": 0}}]}]}],
 "cdnur": [{"typ": "B2CL", "ntty": "C", "nt_num": "CN-INV-9-01", "nt_dt": "14-05-2026", "val": 47200.0, "pos": "27",
    "itms": [{"num": 1, "itm_det": {"txval": 40000.0, "rt": 18.0, "iamt": 7200.0, "csamt": 0}}]}],
 "hsn": {"data": [
  {"num": 1, "hsn_sc": "0405", "desc": "Cow Ghee 1L", "uqc": "NOS", "qty": 6.0, "rt": 12.0, "txval": 3600.0,
   "iamt": 360.0, "camt": 36.0, "samt": 36.0, "csamt": 0},
  {"num": 2, "hsn_sc": "1101", "desc": "Wheat Atta 5kg", "uqc": "NOS", "qty": 4.0, "rt": 5.0, "txval": 1000.0,
   "iamt": 0.0, "camt": 25.0, "samt": 25.0, "csamt": 0},
  {"num": 3, "hsn_sc": "3401", "desc": "Bath Soap", "uqc": "NOS", "qty": 13.0, "rt": 18.0, "txval": 520.0,
   "iamt": 36.0, "camt": 28.8, "samt": 28.8, "csamt": 0},
  {"num": 4, "hsn_sc": "8528", "desc": "LED TV 43in", "uqc": "NOS", "qty": 2.0, "rt": 18.0, "txval": 80000.0,
   "iamt": 14400.0, "camt": 0.0, "samt": 0.0, "csamt": 0}]},
 "doc_issue": {"doc_det": [
  {"doc_num": 1, "docs": [{"num": 1, "from": "INV-5", "to": "INV-10", "totnum": 6, "cancel": 1, "net_issue": 5}]},
  {"doc_num": 5, "docs": [{"num": 1, "from": "CN-INV-5-01", "to": "CN-INV-9-01", "totnum": 3, "cancel": 0, "net_issue": 3}]}]}
})";

// Every path of `file` with its value: "/b2b/0/inv/0/val" = 1522.0.
std::map<std::string, std::string> leaves(const json& file) {
    std::map<std::string, std::string> out;
    // Kept in a local because items() only refers to the value it runs over; called on a
    // temporary, it would be left dangling.
    const json flat = file.flatten();
    // Values are compared as their JSON text, so the kind of number counts as well: 0 and 0.0 are
    // different, as are "29" and 29.
    for (const auto& [path, value] : flat.items()) out[path] = value.dump();
    return out;
}

// Each sheet's rows as texts, blank cells at a row's end left off, read with Debian's openpyxl.
QJsonObject readSheets(const QString& path) {
    // Cells whose number format ends in 0.00 are printed with two decimals, so a stored 1522 reads
    // "1522.00" as a user sees it. Blank cells inside a row stay as empty texts to keep later
    // columns in their place; only those at the end are dropped. With -c, the workbook's path
    // arrives as sys.argv[1].
    static const char* kScript =
        "import json, sys, openpyxl\n"
        "book = openpyxl.load_workbook(sys.argv[1])\n"
        "out = {}\n"
        "for sheet in book.worksheets:\n"
        "    rows = []\n"
        "    for row in sheet.iter_rows():\n"
        "        cells = ['' if c.value is None else ('%.2f' % c.value) if c.number_format.endswith('0.00') "
        "else str(c.value)\n"
        "                 for c in row]\n"
        "        while cells and cells[-1] == '': cells.pop()\n"
        "        rows.append(cells)\n"
        "    out[sheet.title] = rows\n"
        "print(json.dumps(out))\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {"-c", kScript, path});
    // Also covers a Python that never started, as waitForFinished() is then false. The failure is
    // recorded but the function goes on and returns an empty object, so the caller's checks on the
    // sheets fail as well.
    if (!python.waitForFinished(30'000) || python.exitCode() != 0)
        ADD_FAILURE() << "openpyxl could not read the workbook: " << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Records the shop's month anew for each test, builds the filing from it and exports into a
// temporary folder that goes away with the fixture. The clock stands at the same moment after May
// that the filing is built for.
class Gstr1PortalExportTest : public test::FixedTimeZoneTest {
protected:
    Gstr1PortalExportTest() {
        m_month.record();
        m_month.recordTaxedMay();
    }

    // Builds the report bundle and then the filing for the same filters and the same moment. The
    // bundle is kept in the fixture and replaced by each call. The error holds the reason why the
    // month can't be filed.
    std::expected<Gstr1Filing, QString> filing(const ReportFilters& filters = ShopMonth::may(),
                                               const reports::Gstr1Places& places = kPlaces) {
        const QDateTime now = ShopMonth::afterMay();
        m_bundle = m_month.reportBundle(filters, now);
        return gstr1FilingOf(m_bundle, filters, now, ShopMonth::kShopGstin, places);
    }

    // Returns a service by value, which lives only to the end of the calling statement; the tests
    // therefore take the task's result() within that same statement.
    ReportExportService exports() { return ReportExportService({.folder = m_folder.path(), .clock = m_clock}); }

    ShopMonth m_month;
    ReportDataBundle m_bundle;
    QTemporaryDir m_folder;
    test::FakeClock m_clock{ShopMonth::afterMay().toMSecsSinceEpoch()};
};

TEST_F(Gstr1PortalExportTest, TheMonthsFileHasEveryKeyOfTheReturnWorkedByHand) {
    const std::expected<Gstr1Filing, QString> may = filing();
    ASSERT_TRUE(may) << may.error().toStdString();
    const QString path = test::StartedTask<QString>(exports().exportGstr1Json(*may)).result();
    EXPECT_TRUE(path.endsWith("GSTR_1_2026-05.json"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const json file = json::parse(written.readAll().toStdString());

    const std::map<std::string, std::string> expected = leaves(json::parse(kMay));
    const std::map<std::string, std::string> actual = leaves(file);
    // Compares in both directions: this loop names each path that is missing or has another value,
    // the next one each path that should not be there. A plain comparison of the two files would
    // not say where they part.
    for (const auto& [key, value] : expected) {
        const auto found = actual.find(key);
        EXPECT_TRUE(found != actual.end() && found->second == value)
            << key << ": expected " << value << ", written " << (found == actual.end() ? "nothing" : found->second);
    }
    for (const auto& [key, value] : actual) EXPECT_TRUE(expected.count(key)) << key << " was not expected: " << value;
    // leaves() sorts its paths and so loses the order of the keys. The ordered JSON type keeps it,
    // so comparing the whole text catches keys written in another order.
    EXPECT_EQ(file.dump(), json::parse(kMay).dump()) << "the keys are in another order";
    // Checks the written file against the format's rules as well, apart from the figures above.
    EXPECT_EQ(test::gstr1SchemaProblems(file), QStringList{});
}

TEST_F(Gstr1PortalExportTest, TheWorkbookHasTheTemplatesSheetsColumnsAndTheMonthsRows) {
    const std::expected<Gstr1Filing, QString> may = filing();
    ASSERT_TRUE(may) << may.error().toStdString();
    const QString path = test::StartedTask<QString>(exports().exportGstr1Workbook(*may)).result();
    EXPECT_TRUE(path.endsWith("GSTR_1_2026-05.xlsx"));
    const QJsonObject book = readSheets(path);
    // Counts the sheets so that an extra one is noticed; the loop below looks only at the seven it
    // knows by name.
    EXPECT_EQ(book.keys().size(), 7);
    // What one sheet must hold: its column titles and the rows under them, as the texts
    // readSheets() gives.
    struct Sheet {
        const char* name;
        QStringList header;
        QList<QStringList> rows;
    };
    // A sheet has one row for each rate, so INV-5 takes two rows, at 5.00 and 18.00, and both
    // repeat the full value of 1522.00. Dates and places are written differently from the JSON:
    // "02-May-2026" and "29-Karnataka". HSN total values are the taxable value plus all taxes:
    // 3600 + 360 + 36 + 36 = 4032 for the ghee. Rows of b2cl and b2cs are one cell shorter than
    // their titles, because their last column is blank and readSheets() drops it.
    const Sheet sheets[] = {
        {"b2b",
         {"GSTIN/UIN of Recipient", "Receiver Name", "Invoice Number", "Invoice date", "Invoice Value", "Place Of Supply",
          "Reverse Charge", "Applicable % of Tax Rate", "Invoice Type", "E-Commerce GSTIN", "Rate", "Taxable Value",
          "Cess Amount"},
         {{"29AABCR5678M1ZL", "Rao Traders", "INV-5", "02-May-2026", "1522.00", "29-Karnataka", "N", "", "Regular B2B", "",
           "5.00", "1000.00", "0.00"},
          {"29AABCR5678M1ZL", "Rao Traders", "INV-5", "02-May-2026", "1522.00", "29-Karnataka", "N", "", "Regular B2B", "",
           "18.00", "400.00", "0.00"},
          {"27AACCM9012N1Z7", "Mehta Stores", "INV-6", "03-May-2026", "3360.00", "27-Maharashtra", "N", "", "Regular B2B",
           "", "12.00", "3000.00", "0.00"}}},
        {"b2cl",
         {"Invoice Number", "Invoice date", "Invoice Value", "Place Of Supply", "Applicable % of Tax Rate", "Rate",
          "Taxable Value", "Cess Amount", "E-Commerce GSTIN"},
         {{"INV-9", "06-May-2026", "141600.00", "27-Maharashtra", "", "18.00", "120000.00", "0.00"}}},
        {"b2cs",
         {"Type", "Place Of Supply", "Applicable % of Tax Rate", "Rate", "Taxable Value", "Cess Amount", "E-Commerce GSTIN"},
         {{"OE", "29-Karnataka", "", "12.00", "600.00", "0.00"}, {"OE", "33-Tamil Nadu", "", "18.00", "200.00", "0.00"}}},
        {"cdnr",
         {"GSTIN/UIN of Recipient", "Receiver Name", "Note Number", "Note Date", "Note Type", "Place Of Supply",
          "Reverse Charge", "Note Supply Type", "Note Value", "Applicable % of Tax Rate", "Rate", "Taxable Value",
          "Cess Amount"},
         {{"29AABCR5678M1ZL", "Rao Traders", "CN-INV-5-01", "10-May-2026", "C", "29-Karnataka", "N", "Regular B2B",
           "94.40", "", "18.00", "80.00", "0.00"}}},
        {"cdnur",
         {"UR Type", "Note Number", "Note Date", "Note Type", "Place Of Supply", "Note Value", "Applicable % of Tax Rate",
          "Rate", "Taxable Value", "Cess Amount"},
         {{"B2CL", "CN-INV-9-01", "14-May-2026", "C", "27-Maharashtra", "47200.00", "", "18.00", "40000.00", "0.00"}}},
        {"hsn",
         {"HSN", "Description", "UQC", "Total Quantity", "Total Value", "Rate", "Taxable Value", "Integrated Tax Amount",
          "Central Tax Amount", "State/UT Tax Amount", "Cess Amount"},
         {{"0405", "Cow Ghee 1L", "NOS-NUMBERS", "6.00", "4032.00", "12.00", "3600.00", "360.00", "36.00", "36.00", "0.00"},
          {"1101", "Wheat Atta 5kg", "NOS-NUMBERS", "4.00", "1050.00", "5.00", "1000.00", "0.00", "25.00", "25.00", "0.00"},
          {"3401", "Bath Soap", "NOS-NUMBERS", "13.00", "613.60", "18.00", "520.00", "36.00", "28.80", "28.80", "0.00"},
          {"8528", "LED TV 43in", "NOS-NUMBERS", "2.00", "94400.00", "18.00", "80000.00", "14400.00", "0.00", "0.00",
           "0.00"}}},
        {"docs",
         {"Nature of Document", "Sr. No. From", "Sr. No. To", "Total Number", "Cancelled"},
         {{"Invoices for outward supply", "INV-5", "INV-10", "6", "1"}, {"Credit Note", "CN-INV-5-01", "CN-INV-9-01", "3", "0"}}},
    };
    for (qsizetype i = 0; i < qsizetype(std::size(sheets)); ++i) {
        const Sheet& sheet = sheets[i];
        SCOPED_TRACE(sheet.name);
        // A sheet that is absent gives an empty array, so the size check below fails under that
        // sheet's name.
        const QJsonArray rows = book[sheet.name].toArray();
        QList<QStringList> read;
        for (const QJsonValue& row : rows) {
            QStringList cells;
            for (const QJsonValue& cell : row.toArray()) cells.append(cell.toString());
            read.append(cells);
        }
        // Four rows stand above the data: the summary title at 0 and the column titles at 3 are
        // checked below, and the bills' rows start at 4. This has to be an ASSERT, since the lines
        // after it index into the rows.
        ASSERT_EQ(read.size(), 4 + sheet.rows.size());
        EXPECT_TRUE(read[0].value(0).startsWith("Summary"));
        // Rows are joined into one text so that a mismatch prints both lines whole, with the
        // differing column in sight.
        EXPECT_EQ(read[3].join(" | ").toStdString(), sheet.header.join(" | ").toStdString());
        for (qsizetype r = 0; r < sheet.rows.size(); ++r)
            EXPECT_EQ(read[4 + r].join(" | ").toStdString(), sheet.rows[r].join(" | ").toStdString());
    }
}

TEST_F(Gstr1PortalExportTest, AReturnThatCannotBeFiledAsItStandsWritesNoFileAndSaysWhy) {
    struct Case {
        const char* name;
        ReportFilters filters;
        reports::Gstr1Places places;
        const char* reason;
    };
    // Ends the period in the middle of May. Its case passes the full places, so the period is the
    // one thing left to refuse.
    ReportFilters halfMay = ShopMonth::may();
    halfMay.customEnd = ShopMonth::inMay(15, 0);
    const Case cases[] = {
        {"no state for the consumer sales to other states", ShopMonth::may(), {},
         "The place of supply of these sales to another state is not recorded: INV-8, INV-9"},
        {"one of them given", ShopMonth::may(), {{"INV-9", "27"}},
         "The place of supply of these sales to another state is not recorded: INV-8"},
        {"half a month", halfMay, kPlaces, "GSTR-1 is filed for one month"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::expected<Gstr1Filing, QString> may = filing(c.filters, c.places);
        ASSERT_FALSE(may);
        // Only the start is compared, so the message may go on after the reason.
        EXPECT_TRUE(may.error().startsWith(c.reason)) << may.error().toStdString();
    }
    // A shop without its GSTIN: the export stops and leaves no file behind.
    std::expected<Gstr1Filing, QString> may = filing();
    ASSERT_TRUE(may);
    // Cleared after the filing was built without error, so it is the export, not gstr1FilingOf(),
    // that has to refuse it.
    may->gstin.clear();
    // The export runs as a task, and its exception comes out when result() is taken.
    EXPECT_THROW(test::StartedTask<QString>(exports().exportGstr1Json(*may)).result(), std::runtime_error);
    EXPECT_THROW(test::StartedTask<QString>(exports().exportGstr1Workbook(*may)).result(), std::runtime_error);
    // Hidden files are listed too, so a part-written file under a dotted name would also count as
    // left behind.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST(Gstr1PortalSchemaTest, TurnsAwayEveryFaultTheToolWould) {
    // The valid file, each time with one fault the portal's tool rejects.
    struct Fault {
        // `pointer` is the JSON pointer of the key to change, and `problem` the start of the
        // message expected, which writes the same place as "b2b[0].inv[0]".
        const char* name;
        const char* pointer;
        json value;  // null: the key is taken out
        const char* problem;
    };
    // Each fault is small enough to break one rule. 18% of 120000 is 21600, so a tax of 2160 does
    // not fit its rate. A value of exactly 100000 fails because a large invoice must be above the
    // limit. The second b2cs row is for state 33 while the shop is in 29, so it can't be INTRA. 6
    // documents with 1 cancelled leave 5, not 6. 3360.004 has a third decimal, and "002026" gives
    // the month as 00.
    const Fault faults[] = {
        {"no place of supply", "/b2b/0/inv/0/pos", nullptr, "b2b[0].inv[0]: no \"pos\""},
        {"a rate the law has not", "/b2b/0/inv/0/itms/0/itm_det/rt", 13, "b2b[0].inv[0].itms[0].itm_det.rt: not a GST rate: 13"},
        {"a date written the other way", "/cdnr/0/nt/0/nt_dt", "2026-05-10", "cdnr[0].nt[0].nt_dt: not a dd-mm-yyyy date"},
        {"tax beside its rate", "/b2cl/0/inv/0/itms/0/itm_det/iamt", 2160.0, "b2cl[0].inv[0].itms[0].itm_det: tax is not the rate"},
        {"a large invoice at the limit", "/b2cl/0/inv/0/val", 100000.0, "b2cl[0].inv[0].val: not above the limit"},
        {"an intra-state sum across the line", "/b2cs/1/sply_ty", "INTRA", "b2cs[1].sply_ty: not the side of the state line"},
        {"an amount below the paisa", "/b2b/1/inv/0/val", 3360.004, "b2b[1].inv[0].val: not to the paisa"},
        {"documents that do not add up", "/doc_issue/doc_det/0/docs/0/net_issue", 6, "doc_issue.doc_det[0].docs[0].net_issue"},
        {"an HSN code of three digits", "/hsn/data/0/hsn_sc", "040", "hsn.data[0].hsn_sc: not an HSN code"},
        {"a key the tool does not know", "/b2b/0/inv/0/note", "x", "b2b[0].inv[0]: unknown key \"note\""},
        {"a period with no month", "/fp", "002026", "fp: not a period"},
        {"a document number too long", "/b2b/0/inv/0/inum", "INV-0000000000005", "b2b[0].inv[0].inum: not a document number"},
    };
    // The unchanged file must pass first; otherwise a problem found below might not come from the
    // fault put in.
    EXPECT_EQ(test::gstr1SchemaProblems(json::parse(kMay)), QStringList{});
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        // Parsed afresh for each fault, so that one never carries over into the next.
        json file = json::parse(kMay);
        const json::json_pointer at(f.pointer);
        // A key is erased through the object that holds it, hence the parent pointer. Since null
        // stands for removal here, the table can't be used to test a key whose value is null.
        if (f.value.is_null())
            file[at.parent_pointer()].erase(at.back());
        else
            file[at] = f.value;
        const QStringList problems = test::gstr1SchemaProblems(file);
        ASSERT_FALSE(problems.isEmpty());
        // The fault must be the first problem reported; others may follow it. Only the beginning
        // is compared, as some messages go on to give the value.
        EXPECT_TRUE(problems.front().startsWith(f.problem)) << problems.join("\n").toStdString();
    }
}

}  // namespace
}  // namespace morvane
