// The GST split alone: the discount spread over lines, inclusive and exclusive prices, the flat
// rate for lines without one, and the halves of an odd paisa.
#include "core/billing/gst_math.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Gross is 237, so a discount of 10 leaves a net of 227, spread as 227 × 118 / 237 = 113.02 and
// 227 × 119 / 237 = 113.98.
const std::vector<GstLineInput> kExampleLines{{118, 5}, {119, 12}};

TEST(GstMath, WorkedExampleIncludingGst) {
    // The tax inside the prices is 113.02 × 5 / 105 = 5.38 plus 113.98 × 12 / 112 = 12.21,
    // together 17.59; the taxable value is what remains, 227 - 17.59 = 209.41.
    const GstBreakup breakup = GstMath::compute(kExampleLines, 10, {.gstOnBills = true, .inclusive = true});
    EXPECT_DOUBLE_EQ(breakup.gst, 17.59);
    EXPECT_DOUBLE_EQ(breakup.taxable, 209.41);
    EXPECT_DOUBLE_EQ(breakup.cgst, 8.79);
    // 17.59 has no even half in paise. SGST is the remainder 17.59 - 8.79 and not a half rounded
    // by itself, so the two add up to the GST.
    EXPECT_DOUBLE_EQ(breakup.sgst, 8.80);
    EXPECT_EQ(breakup.igst, 0);
    // The percentage is not rounded by compute (17.59 / 209.41 × 100), hence the tolerance.
    EXPECT_NEAR(breakup.effectivePercent, 8.3998, 1e-4);
}

TEST(GstMath, WorkedExampleExcludingGstAndInterstate) {
    const GstBreakup within = GstMath::compute(kExampleLines, 10, {.gstOnBills = true});
    // Here the tax comes on top: 113.02 × 5% = 5.65 plus 113.98 × 12% = 13.68 gives 19.33, and the
    // taxable value stays at the net of 227.
    EXPECT_DOUBLE_EQ(within.gst, 19.33);
    EXPECT_DOUBLE_EQ(within.taxable, 227.00);
    EXPECT_DOUBLE_EQ(within.cgst, 9.66);
    EXPECT_DOUBLE_EQ(within.sgst, 9.67);

    const GstBreakup other = GstMath::compute(kExampleLines, 10, {.gstOnBills = true, .interstate = true});
    // The same tax goes undivided into IGST; only the split depends on the kind of sale.
    EXPECT_DOUBLE_EQ(other.igst, 19.33);
    EXPECT_EQ(other.cgst, 0);
    EXPECT_EQ(other.sgst, 0);
    EXPECT_DOUBLE_EQ(other.taxable, 227.00);
}

TEST(GstMath, RatesDiscountsAndEmptyBills) {
    struct Case {
        const char* name;
        std::vector<GstLineInput> lines;
        double discount;
        GstOptions options;
        // Fields a case leaves out are 0 and are compared too, so a case that names only taxable
        // also demands that no tax was charged.
        GstBreakup expected;
    };
    // The limits of compute, one by one. A discount of 150 is cut to the gross of 100, leaving
    // nothing to tax, and one of -20 counts as 0, so the net stays 100 and does not grow to 120.
    // The same 10.005 comes back untouched with GST off but as 10.01 with GST on, even when no
    // line has a rate. A rate of 250 is capped, so the tax on 100 is 100.
    const Case cases[] = {
        {"no lines", {}, 0, {.gstOnBills = true}, kZeroGstBreakup},
        {"discount takes everything", {{100, 18}}, 150, {.gstOnBills = true}, kZeroGstBreakup},
        {"negative gross is no sale", {{-50, 18}}, 0, {.gstOnBills = true}, kZeroGstBreakup},
        {"GST off: taxable is the net, not rounded", {{10.005, 18}}, 0, {}, {.taxable = 10.005}},
        {"no rate anywhere: taxable rounded", {{10.005, 0}}, 0, {.gstOnBills = true}, {.taxable = 10.01}},
        {"flat rate for a line without one",
         {{100, 0}},
         0,
         {.gstOnBills = true, .flatGstPercent = 18},
         {.taxable = 100, .gst = 18, .cgst = 9, .sgst = 9, .effectivePercent = 18}},
        {"own rate wins over the flat one",
         {{100, 5}},
         0,
         {.gstOnBills = true, .flatGstPercent = 18},
         {.taxable = 100, .gst = 5, .cgst = 2.5, .sgst = 2.5, .effectivePercent = 5}},
        {"rate above 100 counts as 100",
         {{100, 250}},
         0,
         {.gstOnBills = true},
         {.taxable = 100, .gst = 100, .cgst = 50, .sgst = 50, .effectivePercent = 100}},
        {"negative discount counts as none",
         {{100, 10}},
         -20,
         {.gstOnBills = true},
         {.taxable = 100, .gst = 10, .cgst = 5, .sgst = 5, .effectivePercent = 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GstBreakup breakup = GstMath::compute(c.lines, c.discount, c.options);
        // Compared field by field, because the == of GstBreakup wants exactly equal doubles while
        // EXPECT_DOUBLE_EQ allows the last few bits to differ.
        EXPECT_DOUBLE_EQ(breakup.taxable, c.expected.taxable);
        EXPECT_DOUBLE_EQ(breakup.gst, c.expected.gst);
        EXPECT_DOUBLE_EQ(breakup.cgst, c.expected.cgst);
        EXPECT_DOUBLE_EQ(breakup.sgst, c.expected.sgst);
        EXPECT_DOUBLE_EQ(breakup.igst, c.expected.igst);
        EXPECT_DOUBLE_EQ(breakup.effectivePercent, c.expected.effectivePercent);
    }
}

}  // namespace
}  // namespace morvane
