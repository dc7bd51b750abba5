// A kirana's taxed May, recorded through the program's own stores, checked table by table as its
// accountant files GSTR-1. The shop is in Karnataka (29); prices are without GST.
//
// Worked by hand (₹):
//   2 May  INV-5  Rao Traders 29…, in the state: atta 4 × 250 = 1000 at 5 % (25 + 25),
//                 soap 10 × 40 = 400 at 18 % (36 + 36); value 1522.00
//   3 May  INV-6  Mehta Stores 27…, another state: ghee 5 × 600 = 3000 at 12 %, IGST 360; 3360.00
//   4 May  INV-7  walk-in: atta 250 at 5 % (6.25 + 6.25), ghee 600 at 12 % (36 + 36); 934.50
//   5 May  INV-8  walk-in, sent to another state: soap 5 × 40 = 200 at 18 %, IGST 36; 236.00
//   6 May  INV-9  walk-in, another state: TV 3 × 40000 = 120000 at 18 %, IGST 21600; 141600.00,
//                 above the ₹1,00,000 of a summed consumer sale: B2C large
//   8 May  INV-10 walk-in: soap 2, 94.40, voided the same day
//  10 May  CN-INV-5-01 against INV-5: soap 2 = 80, 7.20 + 7.20; 94.40
//  12 May  CN-INV-7-01 against INV-7: atta 1 = 250, 6.25 + 6.25; 262.50, off the summed sales,
//                 where it takes out INV-7's atta altogether
//  14 May  CN-INV-9-01 against INV-9: TV 1 = 40000, IGST 7200; 47200.00
// HSN, net of the notes: 0405 ghee 6, 3600, IGST 360, 36 + 36; 1101 atta 4, 1000, 25 + 25;
// 3401 soap 10 + 5 − 2 = 13, 520, IGST 36, 28.80 + 28.80; 8528 TV 2, 80000, IGST 14400.
// Documents: invoices INV-5 to INV-10, 6 of them, 1 cancelled; credit notes CN-INV-5-01 to
// CN-INV-9-01, 3.
#include "features/order/domain/reports/report_engine.h"

#include <gtest/gtest.h>

#include "tests/support/fixed_time_zone.h"
#include "tests/support/report_text.h"
#include "tests/support/shop_month.h"

namespace morvane {
namespace {

using test::ShopMonth;
using test::shown;
using Rows = QList<QStringList>;
using Summary = test::ReportSummaryEntries;

class Gstr1ShopMonthTest : public test::FixedTimeZoneTest {
protected:
    Gstr1ShopMonthTest() {
        m_month.record();
        m_month.recordTaxedMay();
    }

    ReportResult gstr1(const ReportFilters& filters = ShopMonth::may()) {
        const QDateTime now = ShopMonth::afterMay();
        return ReportEngine::generate(m_month.reportBundle(filters, now), filters, now, ReportType::gstr1);
    }

    ShopMonth m_month;
};

const char* const kRao = ShopMonth::kRaoGstin;
const char* const kMehta = ShopMonth::kMehtaGstin;

TEST_F(Gstr1ShopMonthTest, EveryTableOfTheReturnIsTheMonthWorkedByHand) {
    struct Table {
        const char* name;
        Rows rows;
        Summary summary;
    };
    const Table tables[] = {
        {"B2B",
         {{kRao, "Rao Traders", "INV-5", "02-05-2026", "29-Karnataka", "1522.00", "5.00", "1000.00", "0.00", "25.00", "25.00"},
          {kRao, "Rao Traders", "INV-5", "02-05-2026", "29-Karnataka", "1522.00", "18.00", "400.00", "0.00", "36.00", "36.00"},
          {kMehta, "Mehta Stores", "INV-6", "03-05-2026", "27-Maharashtra", "3360.00", "12.00", "3000.00", "360.00", "0.00", "0.00"}},
         {{"Buyers", "2"}, {"Invoices", "2"}, {"Taxable", "4400.00"}, {"IGST", "360.00"}, {"CGST", "61.00"}, {"SGST", "61.00"}}},
        {"B2C large",
         {{"INV-9", "06-05-2026", "\u2014", "141600.00", "18.00", "120000.00", "21600.00"}},
         {{"Invoices", "1"}, {"Taxable", "120000.00"}, {"IGST", "21600.00"}}},
        {"B2C small",
         {{"Intra-state", "29-Karnataka", "12.00", "600.00", "0.00", "36.00", "36.00"},
          {"Inter-state", "\u2014", "18.00", "200.00", "36.00", "0.00", "0.00"}},
         {{"Rows", "2"}, {"Taxable", "800.00"}, {"IGST", "36.00"}, {"CGST", "36.00"}, {"SGST", "36.00"}}},
        {"Credit notes (registered)",
         {{kRao, "Rao Traders", "CN-INV-5-01", "10-05-2026", "INV-5", "02-05-2026", "29-Karnataka", "94.40", "18.00", "80.00",
           "0.00", "7.20", "7.20"}},
         {{"Notes", "1"}, {"Taxable", "80.00"}, {"IGST", "0.00"}, {"CGST", "7.20"}, {"SGST", "7.20"}}},
        {"Credit notes (unregistered)",
         {{"B2CL", "CN-INV-9-01", "14-05-2026", "INV-9", "06-05-2026", "\u2014", "47200.00", "18.00", "40000.00", "7200.00",
           "0.00", "0.00"}},
         {{"Notes", "1"}, {"Taxable", "40000.00"}, {"IGST", "7200.00"}, {"CGST", "0.00"}, {"SGST", "0.00"}}},
        {"HSN",
         {{"0405", "Cow Ghee 1L", "NOS", "6.0", "12.00", "4032.00", "3600.00", "360.00", "36.00", "36.00"},
          {"1101", "Wheat Atta 5kg", "NOS", "4.0", "5.00", "1050.00", "1000.00", "0.00", "25.00", "25.00"},
          {"3401", "Bath Soap", "NOS", "13.0", "18.00", "613.60", "520.00", "36.00", "28.80", "28.80"},
          {"8528", "LED TV 43in", "NOS", "2.0", "18.00", "94400.00", "80000.00", "14400.00", "0.00", "0.00"}},
         {{"HSN lines", "4"}, {"Taxable", "85120.00"}, {"IGST", "14796.00"}, {"CGST", "89.80"}, {"SGST", "89.80"}}},
        {"Documents",
         {{"Invoices for outward supply", "INV-5", "INV-10", "6", "1", "5"},
          {"Credit Note", "CN-INV-5-01", "CN-INV-9-01", "3", "0", "3"}},
         {{"Series", "2"}, {"Issued", "9"}, {"Cancelled", "1"}}},
    };
    const ReportResult result = gstr1();
    ASSERT_EQ(result.parts.size(), qsizetype(std::size(tables)));
    EXPECT_EQ(result.firstPartName, "Invoices");
    for (qsizetype i = 0; i < result.parts.size(); ++i) {
        const Table& table = tables[i];
        SCOPED_TRACE(table.name);
        const ReportPart& part = result.parts[i];
        EXPECT_EQ(part.name, table.name);
        EXPECT_EQ(part.columns.size(), part.rows.value(0).size());
        EXPECT_EQ(shown(part.rows), shown(table.rows));
        EXPECT_EQ(shown(part.summary.entries()), shown(table.summary));
    }
}

TEST_F(Gstr1ShopMonthTest, TheReturnCountsTheWholePeriodWhateverTheOtherFiltersPick) {
    // A return of one buyer's bills would be a wrong return: the first tab follows the filters,
    // the return's tables do not.
    ReportFilters oneBuyer = ShopMonth::may();
    oneBuyer.customerQuery = QStringLiteral("Rao");
    const ReportResult filtered = gstr1(oneBuyer);
    const ReportResult whole = gstr1();
    EXPECT_EQ(filtered.rows.size(), 2);  // INV-5 and its note
    EXPECT_EQ(whole.rows.size(), 8);     // every bill of May but the void
    EXPECT_EQ(filtered.parts, whole.parts);
}

TEST_F(Gstr1ShopMonthTest, TheHsnTablesOfTheReturnAndTheHsnSummaryAgree) {
    const QDateTime now = ShopMonth::afterMay();
    const ReportResult summary =
        ReportEngine::generate(m_month.reportBundle(ShopMonth::may(), now), ShopMonth::may(), now, ReportType::hsnSummary);
    const ReportResult gstr1Result = gstr1();
    const ReportPart& hsn = gstr1Result.parts[5];
    for (const char* key : {"Taxable", "IGST", "CGST", "SGST"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(hsn.summary.value(key), summary.summary.value(key));
    }
}

}  // namespace
}  // namespace morvane
