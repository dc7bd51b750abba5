// The worked figures of the reports: HSN splits, the bill discount spread, GSTR-3B with only
// purchases, profit of a returned sale, lot valuation, the expiry window, sales velocity, and
// names that must not take the place of a report's own totals.
#include "features/order/domain/reports/report_engine.h"
#include "features/purchase/domain/purchase_entry_check.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/fixed_time_zone.h"
#include "tests/support/report_text.h"

namespace morvane {
namespace {

// Dates are in local time and in the fixed year 2026, which is why the tests run under a fixture
// with a fixed time zone. Leaving out the hour gives midnight.
QDateTime at(int month, int day, int hour = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

// Holds the clock still at noon on 10 March 2026, with sales made two hours earlier on the same
// day. Tests that pass no filters rely on `sold` falling within the default period.
class ReportFiguresTest : public test::FixedTimeZoneTest {
protected:
    // Goes through the public generate call, so bill selection and dispatch are exercised along
    // with the report's own arithmetic.
    ReportResult run(const ReportDataBundle& data, ReportType type, const ReportFilters& filters = {}) const {
        return ReportEngine::generate(data, filters, now, type);
    }

    const QDateTime now = at(3, 10, 12);
    const QDateTime sold = at(3, 10, 10);
};

TEST_F(ReportFiguresTest, AnInclusiveLineAt18PercentSplitsIntoHalvesWithinTheStateAndIgstAcross) {
    // The price includes its tax: 118 × 100 / 118 leaves 100.00 taxable and 18.00 of GST. The
    // spaces around the HSN code are deliberate, as the expected row shows it trimmed.
    const Bill within{.createdAt = sold,
                      .items = {{.name = "Juice", .price = 118, .quantity = 1, .hsnCode = " 2202 ", .gstRate = 18}},
                      .subtotal = 118, .gstAmount = 18, .total = 118, .gstInclusive = true};
    Bill across = within;
    // The interstate flag is what moves the tax. The same 18.00 goes to IGST whole instead of
    // being split into 9.00 and 9.00.
    across.isInterstate = true;
    // A second code keeps the two bills in separate rows, so each split can be read on its own.
    across.items[0].hsnCode = "2203";
    const ReportResult result = run({.bills = {within, across}}, ReportType::hsnSummary);
    EXPECT_EQ(result.rows, (QList<QStringList>{{"2202", "18.00", "1.0", "100.00", "9.00", "9.00", "0.00", "18.00"},
                                               {"2203", "18.00", "1.0", "100.00", "0.00", "0.00", "18.00", "18.00"}}));
}

TEST_F(ReportFiguresTest, TheBillDiscountIsSpreadOverTheLinesByTheirAmounts) {
    // The discount of 30 on a subtotal of 300 is a tenth, so A falls from 100 to 90 and B from 200
    // to 180. At 10% on top, the taxes are 9.00 and 18.00.
    const Bill discounted{.createdAt = sold,
                          .items = {{.name = "A", .price = 100, .quantity = 1, .hsnCode = "1", .gstRate = 10},
                                    {.name = "B", .price = 100, .quantity = 2, .hsnCode = "2", .gstRate = 10}},
                          .subtotal = 300, .discountAmount = 30};
    // With a subtotal of 0 there is no share to work out. The line has to keep its 50.00 and pay
    // 5.00, whatever discount the bill states.
    const Bill noSubtotal{.createdAt = sold,
                          .items = {{.name = "C", .price = 50, .quantity = 1, .hsnCode = "3", .gstRate = 10}},
                          .subtotal = 0, .discountAmount = 30};
    const ReportResult result = run({.bills = {discounted, noSubtotal}}, ReportType::hsnSummary);
    ASSERT_EQ(result.rows.size(), 3);
    // mid(3) skips the code, rate and quantity. What is left is taxable value, CGST, SGST, IGST
    // and total GST.
    EXPECT_EQ(result.rows[0].mid(3), (QStringList{"90.00", "4.50", "4.50", "0.00", "9.00"}));
    EXPECT_EQ(result.rows[1].mid(3), (QStringList{"180.00", "9.00", "9.00", "0.00", "18.00"}));
    EXPECT_EQ(result.rows[2].mid(3), (QStringList{"50.00", "2.50", "2.50", "0.00", "5.00"})) << "no subtotal, no discount";
}

TEST_F(ReportFiguresTest, TheGstRegisterCountsTheValueBeforeTaxAsTheHsnSummaryAndGstr1Do) {
    // 118 including 18%: 100 before tax. 300 before 5% with 30 off: 270 and 13.50. A return of the
    // juice, and a voided invoice listed because all invoices are asked for.
    const Bill inclusive{.billNo = "INV-1", .createdAt = sold,
                         .items = {{.name = "Juice", .price = 118, .quantity = 1, .hsnCode = "2202", .gstRate = 18}},
                         .subtotal = 118, .gstAmount = 18, .cgstAmount = 9, .sgstAmount = 9, .total = 118,
                         .gstInclusive = true};
    const Bill exclusive{.billNo = "INV-2", .createdAt = sold,
                         .items = {{.name = "Rice", .price = 150, .quantity = 2, .hsnCode = "1006", .gstRate = 5}},
                         .subtotal = 300, .discountAmount = 30, .gstAmount = 13.5, .cgstAmount = 6.75,
                         .sgstAmount = 6.75, .total = 283.5};
    // The credit note keeps the juice line's positive price and quantity. Its return shows in the
    // note text and in the negated bill amounts, so a report that read the lines alone would count
    // a second sale.
    Bill returned = inclusive;
    returned.billNo = "CN-1";
    returned.notes = "CREDIT_NOTE for INV-1";
    returned.subtotal = -118, returned.gstAmount = -18, returned.cgstAmount = returned.sgstAmount = -9;
    returned.total = -118;
    Bill voided = exclusive;
    voided.billNo = "INV-3";
    voided.isVoided = true;
    const ReportDataBundle data{.bills = {inclusive, exclusive, returned, voided}};
    // Asking for every status is what lets the voided bill into the register. The totals below
    // then have to leave it out by themselves.
    const ReportFilters all{.invoiceStatus = InvoiceStatusFilter::all};

    const ReportResult registerOf = run(data, ReportType::gst, all);
    ASSERT_EQ(registerOf.rows.size(), 4);
    QStringList taxable;
    for (const QStringList& row : registerOf.rows) taxable.append(row[3]);
    EXPECT_EQ(taxable, (QStringList{"100.00", "270.00", "-100.00", "270.00"})) << "in the order of the filtered bills";
    // 100 + 270 − 100 gives 270. The voided invoice is listed with its own 270.00, but adding it
    // would make this 540.00.
    EXPECT_EQ(registerOf.summary.value("Taxable"), "270.00");
    // The juice's 18.00 and its return cancel, which leaves the 13.50 of INV-2.
    EXPECT_EQ(registerOf.summary.value("Total GST"), "13.50");

    const ReportResult hsn = run(data, ReportType::hsnSummary, all);
    const ReportResult gstr1 = run(data, ReportType::gstr1, all);
    // The three reports work out these figures from the same bills. A change to the rounding or
    // the sign rule in one of them shows up here as a disagreement, even when its own rows still
    // look right.
    for (const char* key : {"Taxable", "CGST", "SGST", "IGST"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(registerOf.summary.value(key), hsn.summary.value(key));
        EXPECT_EQ(registerOf.summary.value(key), gstr1.summary.value(key));
    }
    EXPECT_EQ(registerOf.summary.value("Total GST"), hsn.summary.value("Total GST"));
}

TEST_F(ReportFiguresTest, AnHsnRowsHalvesAddUpToItsTotalGstToThePaisa) {
    // 5% of 1.00 is 0.05: the halves of 0.025 cannot both round up.
    const Bill bill{.createdAt = sold, .items = {{.name = "Salt", .price = 1, .quantity = 1, .hsnCode = "2501", .gstRate = 5}},
                    .subtotal = 1, .gstAmount = 0.05, .cgstAmount = 0.03, .sgstAmount = 0.02, .total = 1.05};
    const ReportResult hsn = run({.bills = {bill}}, ReportType::hsnSummary);
    ASSERT_EQ(hsn.rows.size(), 1);
    // CGST takes the odd paisa, 0.03, and SGST the 0.02 that is left of 0.05. Rounding both halves
    // on their own would show 0.06 of tax beside a total of 0.05.
    EXPECT_EQ(hsn.rows[0].mid(4), (QStringList{"0.03", "0.02", "0.00", "0.05"}));
}

TEST_F(ReportFiguresTest, TheHsnSummarysTotalsAreWhatItsRowsAddUpTo) {
    // 5% of 881.46 is 44.073, shown as 44.07 in halves of 22.04 and 22.03; 18% of 470.56 is
    // 84.7008, halves of 42.35. The unrounded halves summed to 64.39 and 64.39 over a total of
    // 128.77, under rows that add up to 64.39 and 64.38.
    const Bill bill{
        .createdAt = sold,
        .items = {{.name = "Naan", .price = 881.46, .quantity = 1, .hsnCode = "1905", .gstRate = 5},
                  {.name = "Soda", .price = 470.56, .quantity = 1, .hsnCode = "2202", .gstRate = 18}},
        .subtotal = 1352.02,
        .gstAmount = 128.77,
        .cgstAmount = 64.38,
        .sgstAmount = 64.39,
        .total = 1480.79};
    // The bill states its halves the other way round, 64.38 and 64.39. The summary is still
    // expected to follow the rows: CGST 22.04 + 42.35 = 64.39 and SGST 22.03 + 42.35 = 64.38.
    const ReportResult hsn = run({.bills = {bill}}, ReportType::hsnSummary);
    ASSERT_EQ(hsn.rows.size(), 2);
    EXPECT_EQ(hsn.rows[0].mid(3), (QStringList{"881.46", "22.04", "22.03", "0.00", "44.07"}));
    EXPECT_EQ(hsn.rows[1].mid(3), (QStringList{"470.56", "42.35", "42.35", "0.00", "84.70"}));
    // Pairs each summary key with the column it must total, counted from 0 in the full row.
    for (const auto& [key, column] :
         {std::pair{"Taxable", 3}, {"CGST", 4}, {"SGST", 5}, {"IGST", 6}, {"Total GST", 7}}) {
        SCOPED_TRACE(key);
        double rows = 0;
        // Adds up the printed cells, not the figures behind them, because the printed ones are
        // what a reader would check the total against.
        for (const QStringList& row : hsn.rows) rows += row[column].toDouble();
        // Formatting to two decimals drops the tiny binary error that adding doubles leaves, so
        // the texts can be compared exactly.
        EXPECT_EQ(hsn.summary.value(key), QString::number(rows, 'f', 2));
    }
}

// Five bills of 10.08 at 5% each state 0.50 of tax (0.504 rounded). Summed unrounded the month
// came to 2.52, two paise above the invoices that GSTR-1 adds up.
TEST_F(ReportFiguresTest, TheHsnSummaryRoundsEachInvoiceBeforeSummingAsGstr1Does) {
    QList<Bill> bills;
    // The bills differ in nothing but their number, so any gap between the reports comes from
    // where the rounding happens and not from the data.
    for (int n = 1; n <= 5; ++n)
        bills.push_back({.billNo = QStringLiteral("INV-%1").arg(n), .createdAt = sold,
                         .items = {{.name = "Salt", .price = 10.08, .quantity = 1, .hsnCode = "2501", .gstRate = 5}},
                         .subtotal = 10.08, .gstAmount = 0.5, .cgstAmount = 0.25, .sgstAmount = 0.25, .total = 10.58});
    const ReportDataBundle data{.bills = bills};
    const ReportResult hsn = run(data, ReportType::hsnSummary);
    const ReportResult gstr1 = run(data, ReportType::gstr1);
    ASSERT_EQ(hsn.rows.size(), 1);
    // Five invoices share one code and rate and so one row: 5 × 10.08 = 50.40 taxable and 5 × 0.25
    // = 1.25 for each half.
    EXPECT_EQ(hsn.rows[0].mid(3), (QStringList{"50.40", "1.25", "1.25", "0.00", "2.50"}));
    for (const char* key : {"Taxable", "CGST", "SGST", "IGST"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(hsn.summary.value(key), gstr1.summary.value(key));
    }
}

TEST_F(ReportFiguresTest, TheGstRegisterShowsTheBuyersGstinAndNothingForAWalkIn) {
    const Bill business{.billNo = "INV-1", .createdAt = sold, .subtotal = 100,
                        .shopGstin = "27AAAAA0000A1Z5", .customerGstin = "29ABCDE1234F1Z5", .total = 100};
    Bill walkIn = business;
    // The walk-in differs from the business sale in its number and its missing GSTIN alone. The
    // shop's own GSTIN stays on the bill, and must not be shown in the buyer's place.
    walkIn.billNo = "INV-2", walkIn.customerGstin.clear();
    const ReportResult registerOf = run({.bills = {business, walkIn}}, ReportType::gst);
    ASSERT_EQ(registerOf.rows.size(), 2);
    // Pins the column's place, since the checks that follow read the cell by its index.
    EXPECT_EQ(registerOf.columns[2], "GSTIN");
    EXPECT_EQ(registerOf.rows[0][2], "29ABCDE1234F1Z5");
    // The register leaves the cell empty, unlike GSTR-2, which puts a dash where a supplier has no
    // GSTIN.
    EXPECT_EQ(registerOf.rows[1][2], "");
}

// The three profit reports agree: the item and bill profits counted the tax in their sales, and
// showed a profit where the statement showed a loss.
TEST_F(ReportFiguresTest, ProfitCountsSalesNetOfTheirOutputGst) {
    // 118 including 18% GST and 210 with 5% on top: 300 of sales are the shop's, 28 the government's.
    const Bill inclusive{.billNo = "INV-1", .createdAt = sold,
                         .items = {{.productId = "juice", .name = "Juice", .price = 118, .quantity = 1, .gstRate = 18}},
                         .subtotal = 118, .gstAmount = 18, .cgstAmount = 9, .sgstAmount = 9, .total = 118,
                         .gstInclusive = true};
    const Bill exclusive{.billNo = "INV-2", .createdAt = sold,
                         .items = {{.productId = "rice", .name = "Rice", .price = 100, .quantity = 2, .gstRate = 5}},
                         .subtotal = 200, .gstAmount = 10, .cgstAmount = 5, .sgstAmount = 5, .total = 210};
    // The goods cost 1 × 60 + 2 × 80 = 220, which leaves 80 of the 300 in sales. Counting the 28
    // of tax as sales would give a profit of 108.
    const ReportDataBundle data{
        .bills = {inclusive, exclusive},
        .products = {{.id = "juice", .name = "Juice", .price = 118, .purchasePrice = 60},
                     {.id = "rice", .name = "Rice", .price = 100, .purchasePrice = 80}}};
    const ReportResult pl = run(data, ReportType::profitLoss);
    EXPECT_EQ(pl.rows[0], (QStringList{"Gross Sales", "300.00"}));
    EXPECT_EQ(pl.summary.value("Gross Sales"), "300.00");
    EXPECT_EQ(pl.summary.value("Gross Profit"), "80.00");
    // The data holds no expenses, so net profit equals gross profit.
    EXPECT_EQ(pl.summary.value("Net Profit"), "80.00");

    const ReportResult byItem = run(data, ReportType::itemProfit);
    // The juice's line value is brought down from 118 to 100, while the rice, priced before tax,
    // stays at 2 × 100. The equal profits of 40.00 give margins of 40% and 20% because they are
    // set against different sales.
    EXPECT_EQ(byItem.rows, (QList<QStringList>{{"Juice", "1.0", "100.00", "60.00", "40.00", "40.0%"},
                                               {"Rice", "2.0", "200.00", "160.00", "40.00", "20.0%"}}));
    EXPECT_EQ(byItem.summary.value("Profit"), "80.00");
    const ReportResult byBill = run(data, ReportType::saleWiseProfit);
    ASSERT_EQ(byBill.rows.size(), 2);
    // Leaves out the bill number and date. The rest has to match the item report's sales, cost,
    // profit and margin, since each bill here holds a single item.
    EXPECT_EQ(byBill.rows[0].mid(2), (QStringList{"100.00", "60.00", "40.00", "40.0%"}));
    EXPECT_EQ(byBill.rows[1].mid(2), (QStringList{"200.00", "160.00", "40.00", "20.0%"}));
    EXPECT_EQ(byBill.summary.value("Profit"), "80.00");
}

// An item without a purchase price is costed at its price, as sold without a margin: at 118
// including 18%, its cost is the 100 its sales count, not a loss of the tax.
TEST_F(ReportFiguresTest, AnItemWithoutAPurchasePriceMakesNeitherProfitNorLossUnderGst) {
    const Bill bill{
        .billNo = "INV-1",
        .createdAt = sold,
        .items = {{.productId = "soap", .name = "Soap", .price = 118, .quantity = 2, .gstRate = 18}},
        .subtotal = 236,
        .gstAmount = 36,
        .cgstAmount = 18,
        .sgstAmount = 18,
        .total = 236,
        .gstInclusive = true};
    // The product sets no purchase price, so its cost is taken from the selling price. Sales are
    // 236 − 36 = 200, and the cost is 2 × (118 × 100 / 118) = 200.
    const ReportDataBundle data{.bills = {bill}, .products = {{.id = "soap", .name = "Soap", .price = 118}}};
    // The profit and loss statement calls the figure "Gross Profit" and the other two "Profit", so
    // the key travels with the type.
    const struct {
        ReportType type;
        const char* profitKey;
    } reports[] = {{ReportType::profitLoss, "Gross Profit"},
                   {ReportType::itemProfit, "Profit"},
                   {ReportType::saleWiseProfit, "Profit"}};
    for (const auto& r : reports) {
        SCOPED_TRACE(r.profitKey);
        EXPECT_EQ(run(data, r.type).summary.value(r.profitKey), "0.00");
    }
}

// A month's purchases entered as the purchase form takes them, worked by hand:
// - 10 tins of oil at 118.00 with 18% in the cost, from a supplier in the shop's state (27):
//   1,180.00 is taxable 1,000.00, CGST 90.00, SGST 90.00;
// - 10 tins at 100.00 before 18% from Karnataka (29): taxable 1,000.00, IGST 180.00, 1,180.00 due;
// - 500.00 of vegetables from a farmer without a GSTIN: no tax, whatever the item's rate;
// - an invoice stored before purchases carried their GST, whose item is at 12%: it used to claim
//   12% of it, and now claims nothing;
// - a registered invoice of the month before, which belongs to that month's return.
// Sold: 2,360.00 with 18% in the price, taxable 2,000.00, CGST 180.00, SGST 180.00.
TEST_F(ReportFiguresTest, Gstr2AndGstr3bCountOnlyTheInputTaxThePurchasesRecorded) {
    // Builds an invoice through the purchase form's own check, so the lines carry the tax exactly
    // as that check records it, not as this test would write it by hand.
    const auto entered = [](const char* no, const char* gstin, bool includes, const char* cost, const char* rate,
                            const QDateTime& date) {
        PurchaseLineDraft line;
        // The catalogue rate of 12 differs from the rates typed below, 18 and 5. A report that
        // fell back to the product's rate would show figures that match none of the expected ones.
        line.product = Product{.id = "oil", .name = "Oil", .gstRate = 12};
        line.quantity = "10";
        line.unitCost = cost;
        line.gstRate = rate;
        // Whether a purchase is interstate follows from the supplier's GSTIN set against the
        // shop's state, 27. That is what sends K-7's tax to IGST and splits W-1's.
        const PurchaseGst gst{.supplierGstin = gstin, .costIncludesGst = includes,
                              .interstate = isInterstateSupply(gstin, "27")};
        const auto lines = checkPurchaseEntry(true, no, std::vector{line}, gst);
        // EXPECT is used because the lambda returns a value, and gtest's ASSERT macros work just
        // in functions that return void.
        EXPECT_TRUE(lines.has_value());
        const double total = PurchaseInvoice::subtotalOf(*lines);
        return PurchaseInvoice{.invoiceNo = no, .supplierName = no, .date = date, .lines = *lines, .subtotal = total,
                               .dueAmount = total, .gst = gst};
    };
    // Written out directly instead of through `entered`, so no GST details are set on the invoice
    // or its line. Its product is in the catalogue at 12%, which is the rate that must not be
    // applied.
    PurchaseInvoice old{.invoiceNo = "OLD-1", .supplierName = "Tea Co", .date = at(3, 2),
                        .lines = {{.productId = "oil", .name = "Oil", .qty = 10, .unitCost = 100}}, .subtotal = 1000};
    const Bill sale{.billNo = "INV-1", .createdAt = sold,
                    .items = {{.name = "Oil", .price = 236, .quantity = 10, .gstRate = 18}},
                    .subtotal = 2360, .gstAmount = 360, .cgstAmount = 180, .sgstAmount = 180, .total = 2360,
                    .gstInclusive = true};
    const ReportDataBundle data{
        .bills = {sale},
        .products = {{.id = "oil", .name = "Oil", .price = 120, .gstRate = 12}},
        .purchaseInvoices = {entered("W-1", "27AAPFU0939F1ZV", true, "118", "18", at(3, 9)),
                             entered("K-7", "29ABCDE1234F1ZW", false, "100", "18", at(3, 8)),
                             entered("F-3", "", true, "50", "5", at(3, 5)), old,
                             entered("W-0", "27AAPFU0939F1ZV", false, "100", "18", at(2, 27))}};
    // The clock stands in March, so the four March invoices count and W-0, dated 27 February,
    // drops out.
    const ReportFilters month{.datePreset = ReportDatePreset::thisMonth};

    const ReportResult gstr2 = run(data, ReportType::gstr2, month);
    // Rows run from the newest date to the oldest. F-3 shows its 500.00 as taxable value even
    // without tax, while OLD-1 shows 0.00 there and its 1,000.00 just as the invoice total.
    EXPECT_EQ(gstr2.rows,
              (QList<QStringList>{
                  {"09-03-2026", "W-1", "W-1", "27AAPFU0939F1ZV", "1000.00", "90.00", "90.00", "0.00", "180.00",
                   "1180.00", "Input tax"},
                  {"08-03-2026", "K-7", "K-7", "29ABCDE1234F1ZW", "1000.00", "0.00", "0.00", "180.00", "180.00",
                   "1180.00", "Input tax"},
                  {"05-03-2026", "F-3", "F-3", QStringLiteral("\u2014"), "500.00", "0.00", "0.00", "0.00", "0.00",
                   "500.00", "Unregistered supplier"},
                  {"02-03-2026", "OLD-1", "Tea Co", QStringLiteral("\u2014"), "0.00", "0.00", "0.00", "0.00", "0.00",
                   "1000.00", "No GST recorded"}}));
    // Taxable adds the two invoices with input tax, 1,000 + 1,000, and F-3's 500.00 is kept apart
    // under Unregistered. The invoice count still takes in all four. Input tax is 90 + 90 + 180 =
    // 360.
    for (const auto& [key, value] : {std::pair{"Invoices", "4"}, {"Taxable", "2000.00"}, {"CGST", "90.00"},
                                     {"SGST", "90.00"}, {"IGST", "180.00"}, {"Input tax", "360.00"},
                                     {"Unregistered", "500.00"}, {"No GST recorded", "1"}}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(gstr2.summary.value(key), value);
    }

    const ReportResult gstr3b = run(data, ReportType::gstr3b, month);
    // Credit is set against tax head by head: 180 − 90 leaves 90.00 of CGST and the same of SGST,
    // and 0 − 180 gives −180.00 of IGST. The last column nets these to 0.00, and no head is held
    // at zero.
    EXPECT_EQ(gstr3b.rows,
              (QList<QStringList>{
                  {"Outward supplies", "2000.00", "180.00", "180.00", "0.00", "360.00"},
                  {"Input tax credit (recorded purchases)", "2000.00", "90.00", "90.00", "180.00", "360.00"},
                  {QStringLiteral("Tax payable (outward \u2212 inward)"), "0.00", "90.00", "90.00", "-180.00",
                   "0.00"}}));
    EXPECT_EQ(gstr3b.summary.value("Output tax"), "360.00");
    EXPECT_EQ(gstr3b.summary.value("Input tax"), "360.00");
    EXPECT_EQ(gstr3b.summary.value("Payable"), "0.00");

    // With only the old purchase, nothing is claimed: the return never shows input tax that no
    // purchase recorded.
    const ReportResult onlyOld = run({.purchaseInvoices = {old}}, ReportType::gstr3b, month);
    EXPECT_EQ(onlyOld.summary.value("Input tax"), "0.00");
    EXPECT_EQ(onlyOld.summary.value("Payable"), "0.00");
}

TEST_F(ReportFiguresTest, ASaleAndItsFullReturnCancelInProfitAndShowAsTwoBills) {
    // The sale records that both cups came back, so its kept quantity is 2 − 2 = 0.
    const BillLineItem two{.productId = "cup", .name = "Cup", .price = 100, .quantity = 2, .returnedQty = 2};
    BillLineItem back = two;
    // The credit note's own line has had nothing returned from it. Leaving the 2 here would mix up
    // the return with the sale it undoes.
    back.returnedQty = 0;
    const ReportDataBundle data{
        .bills = {{.billNo = "CN-1", .createdAt = at(3, 10, 11), .items = {back}, .subtotal = -200, .total = -200,
                   .notes = "CREDIT_NOTE for INV-1"},
                  {.billNo = "INV-1", .createdAt = sold, .items = {two}, .subtotal = 200, .total = 200}},
        .products = {{.id = "cup", .name = "Cup", .price = 100, .purchasePrice = 60, .stock = 5}}};
    // The statement reads both bills: sales of 200 − 200 and costs of 120 − 120. It ignores the
    // returned quantity, since taking that off as well would count the return twice.
    const ReportResult pl = run(data, ReportType::profitLoss);
    EXPECT_EQ(pl.summary.value("Gross Sales"), "0.00");
    EXPECT_EQ(pl.summary.value("COGS"), "0.00");
    // With no sales left the percentage is given as 0, instead of being divided by zero.
    EXPECT_EQ(pl.summary.value("Gross Profit %"), "0.0%");
    // A net of exactly zero takes the profit label. Under "Net Loss" this lookup would not find
    // the figure.
    EXPECT_EQ(pl.summary.value("Net Profit"), "0.00");
    // The item report goes the other way. It skips the credit note by its note text and reads the
    // returned quantity, so nothing is kept and the cup gets no row.
    EXPECT_TRUE(run(data, ReportType::itemProfit).rows.isEmpty());
    // The return's sales, cost and profit are all negative. Its margin is divided by the size of
    // the sales, −80 / 200, so it reads −40.0%; dividing by −200 would show a gain.
    EXPECT_EQ(run(data, ReportType::saleWiseProfit).rows,
              (QList<QStringList>{{"CN-1", "10-03-2026 11:00", "-200.00", "-120.00", "-80.00", "-40.0%"},
                                  {"INV-1", "10-03-2026 10:00", "200.00", "120.00", "80.00", "40.0%"}}));
}

TEST_F(ReportFiguresTest, CostsFallBackToTheSellingPriceOnlyBelowAPaisa) {
    const ReportDataBundle data{
        .bills = {{.createdAt = sold,
                   .items = {{.productId = "a", .name = "A", .price = 10, .quantity = 1},
                             {.productId = "b", .name = "B", .price = 10, .quantity = 1}},
                   .subtotal = 20, .total = 20}},
        .products = {{.id = "a", .name = "A", .price = 10, .purchasePrice = 0.009},
                     {.id = "b", .name = "B", .price = 10, .purchasePrice = 0.01}}};
    // A's 0.009 does not count as a purchase price, so A is costed at its selling price of 10. B's
    // 0.01 does count, and 10 + 0.01 makes 10.01.
    EXPECT_EQ(run(data, ReportType::profitLoss).summary.value("COGS"), "10.01");
}

TEST_F(ReportFiguresTest, LotsAreValuedAtTheirOwnCostsAndAProductWithoutLotsAtItsCost) {
    // The first two products have the same stock and purchase price, so the lots alone can make
    // their values differ. The third has been sold below zero.
    const ReportDataBundle data{
        .products = {{.id = "lots", .name = "A", .price = 80, .purchasePrice = 52, .stock = 10},
                     {.id = "none", .name = "B", .price = 80, .purchasePrice = 52, .stock = 10},
                     {.id = "owed", .name = "C", .price = 20, .purchasePrice = 10, .stock = -2}},
        .lotsOnHand = {{.productId = "lots", .qty = 6, .unitCost = 50}, {.productId = "lots", .qty = 4, .unitCost = 60}}};
    const ReportResult result = run(data, ReportType::stock);
    ASSERT_EQ(result.rows.size(), 3);
    // The product listed last comes first in the report. Its stock of −2 at a cost of 10 gives a
    // value of −20.00, not one held at zero.
    EXPECT_EQ(result.rows[0].mid(4, 2), (QStringList{"10.00", "-20.00"}));
    // The lots are worth 6 × 50 + 4 × 60 = 540, an average of 54.00 over 10 units. The product's
    // own 52 is not used.
    EXPECT_EQ(result.rows[1].mid(4, 2), (QStringList{"54.00", "540.00"}));
    // Without lots the purchase price stands in: 10 × 52 = 520.00.
    EXPECT_EQ(result.rows[2].mid(4, 2), (QStringList{"52.00", "520.00"}));
}

TEST_F(ReportFiguresTest, TheExpiryWindowTakesExpiredLotsAndThoseWithinThirtyDays) {
    // Taking midnight as the clock makes each expiry a whole number of days away, so the limits of
    // the window are tested exactly.
    const QDateTime midnight = at(3, 10);
    // The lots are given latest expiry first, the reverse of the rows expected. One lies a day
    // past the window, one has no batch number and one has no expiry date.
    const ReportDataBundle data{.lotsOnHand = {{.productId = "x", .batchNo = "D31", .expiry = midnight.addDays(31), .qty = 1},
                                               {.productId = "x", .batchNo = "D30", .expiry = midnight.addDays(30), .qty = 1},
                                               {.productId = "x", .batchNo = "D0", .expiry = midnight, .qty = 1},
                                               {.productId = "x", .expiry = midnight.addDays(-1), .qty = 2},
                                               {.productId = "x", .batchNo = "NONE", .qty = 1}}};
    // Calls generate directly because `run` uses the fixture's noon clock.
    const ReportResult result = ReportEngine::generate(data, {}, midnight, ReportType::expiry);
    // Day 30 is still inside the window and day 31 is not. The lot without an expiry never
    // appears, the one without a batch number reads "OPEN", and with no product in the bundle the
    // id serves as the name.
    EXPECT_EQ(result.rows, (QList<QStringList>{{"x", "OPEN", "09-03-2026", "-1", "2"},
                                               {"x", "D0", "10-03-2026", "0", "1"},
                                               {"x", "D30", "09-04-2026", "30", "1"}}));
}

TEST_F(ReportFiguresTest, VelocityIsJudgedAgainstTheMedianQuantity) {
    // Each call makes a bill with a single item, so an item's total quantity is simply the number
    // passed in.
    auto sale = [&](const QString& id, double qty) {
        return Bill{.createdAt = sold, .items = {{.productId = id, .name = id, .price = 1, .quantity = qty}}};
    };
    const ReportResult three = run({.bills = {sale("a", 10), sale("b", 4), sale("c", 1)}}, ReportType::itemSales);
    QStringList marks;
    for (const QStringList& row : three.rows) marks.append(row[0] + QLatin1Char('=') + row[3]);
    // The median of 10, 4 and 1 is 4. The 10 lies far enough above it to be Fast, the 1 far enough
    // below to be Slow, and the median item itself is Normal.
    EXPECT_EQ(marks, (QStringList{"a=Fast", "b=Normal", "c=Slow"}));
    EXPECT_EQ(run({.bills = {sale("a", 7)}}, ReportType::itemSales).rows[0][3], "Normal") << "one item is its own median";
}

// 1.005 is stored a hair below itself and rounds down; the next double up rounds up. Rows of a
// value share its cells, so two values that close must still each get their own.
TEST_F(ReportFiguresTest, ItemOrderCellsOfValuesAHairApartRoundEachOnItsOwnAndTheSummaryAddsThem) {
    const double below = 1.005;
    // The two doubles differ by the smallest possible step. Any cell reuse that matched values by
    // nearness or by their printed form would give one of them the other's text.
    const double above = std::nextafter(1.005, 2.0);
    auto bill = [&](const QString& no, double rate, double qty) {
        return Bill{.billNo = no, .createdAt = sold, .items = {{.name = "Chai", .price = rate, .quantity = qty}}};
    };
    // The values alternate, so a cell wrongly kept from the row before would show. INV-5 adds a
    // rate of 0.335, which prints as 0.34 while its amount comes from the full rate: 3 × 0.335
    // prints as 1.01, not 1.02.
    const ReportDataBundle data{
        .bills = {bill("INV-1", below, 1), bill("INV-2", above, 1), bill("INV-3", below, 1), bill("INV-4", above, 1),
                  bill("INV-5", 0.335, 3)},
        .heldOrders = {{.label = "Hold 1", .createdAt = sold, .lines = {{.name = "Chai", .qty = 1, .rate = above}}}}};
    const ReportResult result = run(data, ReportType::itemOrder);
    // The held order comes ahead of the bills and is marked Open, as it has not been billed.
    const QList<QStringList> expected{{"Hold 1", "Chai", "1", "1.01", "1.01", "Open"},
                                      {"INV-1", "Chai", "1", "1.00", "1.00", "Billed"},
                                      {"INV-2", "Chai", "1", "1.01", "1.01", "Billed"},
                                      {"INV-3", "Chai", "1", "1.00", "1.00", "Billed"},
                                      {"INV-4", "Chai", "1", "1.01", "1.01", "Billed"},
                                      {"INV-5", "Chai", "3", "0.34", "1.01", "Billed"}};
    EXPECT_EQ(test::shown(result.rows), test::shown(expected));
    // Four cells of 1.01 and two of 1.00 make 6.04. The unrounded amounts would come to about
    // 6.03, so the summary has to add what the rows show.
    EXPECT_EQ(result.summary.value("Amount"), "6.04");
}

TEST_F(ReportFiguresTest, APersonOrModeNamedLikeATotalIsListedBesideIt) {
    const ReportDataBundle data{
        .bills = {{.createdAt = sold, .total = 100, .cashAmount = 100, .waiterName = "Sales"},
                  {.createdAt = sold, .total = 50, .cashAmount = 50, .waiterName = "People"}},
        .customerPayments = {{.amount = 30, .paymentMode = "Total", .createdAt = sold}}};
    // The names clash with both of the report's own keys. The totals, 100 + 50 and 2 people, keep
    // the plain keys, and the people's entries get a suffix instead of overwriting them.
    EXPECT_EQ(run(data, ReportType::salePersonSales).summary.entries(),
              (QList<std::pair<QString, QString>>{
                  {"Sales", "150.00"}, {"People", "2"}, {"Sales (person)", "100.00"}, {"People (person)", "50.00"}}));
    // The clash here comes from a payment mode. The total is 150 of cash from the bills plus the
    // 30 received, and that 30 is listed under a suffixed key.
    EXPECT_EQ(run(data, ReportType::moneyIn).summary.entries(),
              (QList<std::pair<QString, QString>>{{"Total", "180.00"}, {"Cash", "150.00"}, {"Total (mode)", "30.00"}}));
}

TEST_F(ReportFiguresTest, ReceiptsKeepTheirStoredModeInCollectionsAndTheirLabelInMoneyIn) {
    // Covers a mode both reports know, a bank transfer by its stored code, an amount of half a
    // paisa, and a mode that is nothing but a space.
    const ReportDataBundle data{.customerPayments = {{.customerMobile = "1", .amount = 50, .paymentMode = "upi", .createdAt = sold},
                                                     {.customerMobile = "2", .amount = 20, .paymentMode = "neft", .createdAt = sold},
                                                     {.customerMobile = "3", .amount = 0.005, .paymentMode = "cash", .createdAt = sold},
                                                     {.customerMobile = "4", .amount = 10, .paymentMode = " ", .createdAt = sold}}};
    // Sums round from their binary value: the total 80.005 lies just below its half, 10.005 above.
    EXPECT_EQ(run(data, ReportType::collections).summary.entries(),
              (QList<std::pair<QString, QString>>{{"Total collected", "80.00"}, {"Payments", "4"}, {"Mode cash", "10.01"},
                                                  {"Mode neft", "20.00"}, {"Mode upi", "50.00"}}));
    const ReportResult in = run(data, ReportType::moneyIn);
    EXPECT_EQ(in.rows.size(), 3) << "half a paisa is no money in";
    // The same blank mode is "Other" in money in, and neft is shown as "Bank". With the half paisa
    // left out, the total is 50 + 20 + 10.
    EXPECT_EQ(in.summary.entries(), (QList<std::pair<QString, QString>>{
                                        {"Total", "80.00"}, {"UPI", "50.00"}, {"Bank", "20.00"}, {"Other", "10.00"}}));
}

TEST_F(ReportFiguresTest, AReturnTakesItsLinesBackOffCategorySales) {
    const BillLineItem five{.productId = "p", .name = "P", .price = 100, .quantity = 5};
    BillLineItem two = five;
    two.quantity = 2;
    // The credit note's line holds a plain positive quantity of 2, and the bill carries no note
    // text here. The report itself has to see that this is a return and subtract it.
    const ReportDataBundle data{
        .bills = {{.billNo = "CN-2", .createdAt = sold, .items = {two}, .total = -200},
                  {.billNo = "INV-2", .createdAt = sold, .items = {five}, .total = 500}},
        .products = {{.id = "p", .name = "P", .price = 100, .category = "Toys"}}};
    // 5 − 2 leaves 3 pieces and 500 − 200 leaves 300.00. Adding the return instead would show 7
    // and 700.00.
    EXPECT_EQ(run(data, ReportType::categorySales).rows, (QList<QStringList>{{"Toys", "3", "300.00"}}));
    // The sales report has to reach the same 3 from the same two bills.
    EXPECT_EQ(run(data, ReportType::sales).summary.value("Quantity Sold"), "3");
}

}  // namespace
}  // namespace morvane
