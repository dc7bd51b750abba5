// The money of a sale from its cart and checkout inputs: discounts, schemes, service charge,
// interstate sales, GST modes and round-off, down to where each rounding happens.
#include "features/billing/domain/bill_totals.h"

#include <gtest/gtest.h>

#include "core/billing/gst_pricing_settings.h"
#include "core/billing/round_off_settings.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// The cases fill this by position, so the field order matters: {50, 2, 0, 100} is two units at 50
// without GST and with a line discount of 100 %.
struct LineSpec {
    double price;
    double quantity;
    double gstRate = 0;
    double discountPercent = 0;
    const char* attributes = "";
};

// Products are numbered p1, p2 and so on in cart order. The line discount is set by copyWith
// because fromProduct takes the product's own, which is not set here. The attributes go in before
// the line is made, so its scheme is read from them.
QList<CartItem> cartOf(const QList<LineSpec>& specs) {
    QList<CartItem> cart;
    int n = 0;
    for (const LineSpec& spec : specs) {
        Product product;
        product.id = QStringLiteral("p%1").arg(++n);
        product.price = spec.price;
        product.gstRate = spec.gstRate;
        product.attributesJson = QString::fromUtf8(spec.attributes);
        cart << CartItem::fromProduct(product, {}, spec.quantity).copyWith({.discountPercent = spec.discountPercent});
    }
    return cart;
}

// One unit at 118.00 with GST 5 % and two at 59.50 with GST 12 %, 10.00 off, 5 % service.
const QList<LineSpec> kExample{{118, 1, 5}, {59.50, 2, 12}};
const BillCharges kExampleCharges{.discountType = DiscountType::flat, .discountValue = 10, .serviceChargePercent = 5};

// The lines come to 118 + 119 = 237, and 227 remains after the discount. Taking the 10.00 off both
// lines in proportion leaves about 113.02 and 113.98, which contain 5.38 and 12.21 of GST,
// together 17.59. The taxable amount is the rest, 227 - 17.59 = 209.41.
TEST(BillTotals, WorkedExamplePricesIncludingGst) {
    const BillTotals totals = BillTotals::compute(cartOf(kExample), kExampleCharges,
                                                  {.gstOnBills = true, .gstInclusive = true, .roundOff = true});
    EXPECT_DOUBLE_EQ(totals.subtotal, 237.00);
    EXPECT_DOUBLE_EQ(totals.discountAmount, 10.00);
    EXPECT_DOUBLE_EQ(totals.serviceChargeAmount, 11.35);
    EXPECT_DOUBLE_EQ(totals.gstAmount(), 17.59);
    EXPECT_DOUBLE_EQ(totals.taxableAmount(), 209.41);
    // Half of 17.59 is 8.795, which as a double rounds down to 8.79. The other half is 8.80, so
    // that both still add up to the GST.
    EXPECT_DOUBLE_EQ(totals.cgstAmount(), 8.79);
    EXPECT_DOUBLE_EQ(totals.sgstAmount(), 8.80);
    // The rate lies between the 5 % and 12 % of the two lines: 17.59 / 209.41 is about 8.3998 %.
    EXPECT_NEAR(totals.effectiveGstPercent, 8.3998, 1e-4);
    EXPECT_DOUBLE_EQ(totals.totalBeforeRound, 238.35);
    EXPECT_DOUBLE_EQ(totals.roundOffAmount, -0.35);
    EXPECT_DOUBLE_EQ(totals.totalAmount, 238.00);
}

TEST(BillTotals, WorkedExamplePricesExcludingGst) {
    const BillTotals totals =
        BillTotals::compute(cartOf(kExample), kExampleCharges, {.gstOnBills = true, .roundOff = true});
    EXPECT_DOUBLE_EQ(totals.gstAmount(), 19.33);
    EXPECT_DOUBLE_EQ(totals.taxableAmount(), 227.00);
    EXPECT_DOUBLE_EQ(totals.cgstAmount(), 9.66);
    EXPECT_DOUBLE_EQ(totals.sgstAmount(), 9.67);
    EXPECT_DOUBLE_EQ(totals.totalBeforeRound, 257.68);
    EXPECT_DOUBLE_EQ(totals.roundOffAmount, 0.32);
    EXPECT_DOUBLE_EQ(totals.totalAmount, 258.00);
}

// An interstate sale moves the whole GST into IGST and leaves the amount to pay as it was in the
// two examples above.
TEST(BillTotals, WorkedExampleInterstateAndWithoutGst) {
    BillCharges interstate = kExampleCharges;
    interstate.isInterstate = true;
    for (const bool inclusive : {true, false}) {
        SCOPED_TRACE(inclusive ? "inclusive" : "exclusive");
        const BillTotals totals = BillTotals::compute(
            cartOf(kExample), interstate, {.gstOnBills = true, .gstInclusive = inclusive, .roundOff = true});
        EXPECT_DOUBLE_EQ(totals.igstAmount(), inclusive ? 17.59 : 19.33);
        EXPECT_EQ(totals.cgstAmount(), 0);
        EXPECT_EQ(totals.sgstAmount(), 0);
        EXPECT_DOUBLE_EQ(totals.totalAmount, inclusive ? 238.00 : 258.00);
    }

    BillCharges flatRate = kExampleCharges;
    flatRate.gstPercent = 18;
    // With GST off, the 5 % and 12 % of the lines add nothing: 227 + 11.35 = 238.35, the same sum
    // as with prices that include GST.
    const BillTotals off = BillTotals::compute(cartOf(kExample), flatRate, {.roundOff = true});
    EXPECT_DOUBLE_EQ(off.taxableAmount(), 227);
    EXPECT_EQ(off.gstAmount(), 0);
    EXPECT_DOUBLE_EQ(off.totalBeforeRound, 238.35);
    EXPECT_EQ(off.effectiveGstPercent, 18);  // no tax: the bill's flat rate is saved
}

TEST(BillTotals, DiscountsSchemesServiceChargeAndRoundOff) {
    // Listed in the order in which compute derives the amounts; the cases fill it by position.
    struct Expect {
        double subtotal;
        double discount;
        double service;
        double taxable;
        double gst;
        double roundOff;
        double total;
    };
    struct Case {
        const char* name;
        QList<LineSpec> lines;
        BillCharges charges;
        BillPricing pricing;
        Expect expect;
    };
    // Switches that a case does not name are off. The flat discount of 500 is cut to 100, so only
    // the service charge of 25 is left to pay. The scheme charges 2 of 3 units at 10, hence 20.
    // The taxed line with service comes to 100 + 18 + 10 = 128, where GST on the service charge
    // would have made it 129.80. In the last case the taxable amount stays at 10.125, while
    // subtotal and total are rounded to 10.13.
    const Case cases[] = {
        {"empty cart", {}, {}, {.gstOnBills = true, .roundOff = true}, {0, 0, 0, 0, 0, 0, 0}},
        {"flat discount beyond the subtotal leaves the flat service charge",
         {{100, 1, 18}},
         {.discountType = DiscountType::flat, .discountValue = 500, .serviceChargeFlat = 25},
         {.gstOnBills = true},
         {100, 100, 25, 0, 0, 0, 25}},
        {"percent discount of 150 counts as 100",
         {{80, 1}},
         {.discountType = DiscountType::percent, .discountValue = 150},
         {},
         {80, 80, 0, 0, 0, 0, 0}},
        {"negative discount counts as none",
         {{80, 1}},
         {.discountType = DiscountType::percent, .discountValue = -10},
         {},
         {80, 0, 0, 80, 0, 0, 80}},
        {"percent discount rounded to paise",
         {{33.33, 1}},
         {.discountType = DiscountType::percent, .discountValue = 10},
         {},
         {33.33, 3.33, 0, 30.00, 0, 0, 30.00}},
        {"line discount of 100 makes the line free", {{50, 2, 0, 100}, {10, 1}}, {}, {}, {10, 0, 0, 10, 0, 0, 10}},
        {"scheme charges 2 of 3 units",
         {{10, 3, 0, 0, R"({"scheme_buy":"2","scheme_free":"1"})"}},
         {},
         {},
         {20, 0, 0, 20, 0, 0, 20}},
        {"service percent of 0 takes the flat amount", {{100, 1}}, {.serviceChargeFlat = 25}, {}, {100, 0, 25, 100, 0, 0, 125}},
        {"service percent ignores the flat amount",
         {{100, 1}},
         {.serviceChargePercent = 10, .serviceChargeFlat = 25},
         {},
         {100, 0, 10, 100, 0, 0, 110}},
        {"negative flat service charge counts as none", {{100, 1}}, {.serviceChargeFlat = -5}, {}, {100, 0, 0, 100, 0, 0, 100}},
        {"service charge carries no tax",
         {{100, 1, 18}},
         {.serviceChargePercent = 10},
         {.gstOnBills = true},
         {100, 0, 10, 100, 18, 0, 128}},
        {"99.50 rounds up to 100", {{99.50, 1}}, {}, {.roundOff = true}, {99.50, 0, 0, 99.50, 0, 0.50, 100}},
        {"99.49 rounds down to 99", {{99.49, 1}}, {}, {.roundOff = true}, {99.49, 0, 0, 99.49, 0, -0.49, 99}},
        {"round-off off keeps the paise", {{99.50, 1}}, {}, {}, {99.50, 0, 0, 99.50, 0, 0, 99.50}},
        {"10.125 rounds to 10.13", {{10.125, 1}}, {}, {}, {10.13, 0, 0, 10.125, 0, 0, 10.13}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, since all of them share the checks below.
        SCOPED_TRACE(c.name);
        const BillTotals totals = BillTotals::compute(cartOf(c.lines), c.charges, c.pricing);
        EXPECT_DOUBLE_EQ(totals.subtotal, c.expect.subtotal);
        EXPECT_DOUBLE_EQ(totals.discountAmount, c.expect.discount);
        EXPECT_DOUBLE_EQ(totals.serviceChargeAmount, c.expect.service);
        EXPECT_DOUBLE_EQ(totals.taxableAmount(), c.expect.taxable);
        EXPECT_DOUBLE_EQ(totals.gstAmount(), c.expect.gst);
        EXPECT_DOUBLE_EQ(totals.roundOffAmount, c.expect.roundOff);
        EXPECT_DOUBLE_EQ(totals.totalAmount, c.expect.total);
    }
}

TEST(BillPricing, ReadsTheShopsGstSwitchAndTheDeviceSwitches) {
    // Comes first because the settings below take their box from StowboxDatabase.
    test::TempShopDatabase database;
    test::FakeClock clock;
    RestaurantModeSettings restaurantMode(StowboxDatabase::settingsBox());
    BusinessProfileSettings profile(StowboxDatabase::settingsBox(), restaurantMode, clock);
    // Nothing has been set yet, so all three switches must read as off.
    EXPECT_EQ(BillPricing::current(profile), BillPricing{});

    profile.setFlag({.gst = true});
    GstPricingSettings::setInclusive(true);
    // The whole struct is compared, so this also shows that round-off stays off while the two GST
    // switches are on.
    EXPECT_EQ(BillPricing::current(profile), (BillPricing{.gstOnBills = true, .gstInclusive = true}));
    RoundOffSettings::setEnabled(true);
    // The profile object is the same as before: a switch changed in between shows in the next call
    // to current.
    EXPECT_TRUE(BillPricing::current(profile).roundOff);
}

}  // namespace
}  // namespace morvane
