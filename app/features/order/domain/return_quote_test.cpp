// What returned units are worth after their discounts, with their GST and service-charge share,
// how a refund clears a due, and what an exchange's new items cost.
#include "features/order/domain/return_quote.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

BillLineItem lineOf(const char* productId, double price, double qty, double returned = 0, double gstRate = 0) {
    return {.productId = productId, .name = productId, .price = price, .quantity = qty, .gstRate = gstRate,
            .returnedQty = returned};
}

Product productOf(const char* id, double price, double gstRate) {
    return {.id = id, .name = id, .price = price, .gstRate = gstRate};
}

TEST(ReturnQuoteAsked, ALineKeyWinsAndAProductIdCountsOnlyOnAProductsOnlyLine) {
    const Bill bill{.items = {lineOf("tea", 10, 5), lineOf("salt", 20, 2), lineOf("salt", 20, 1)}};
    EXPECT_EQ(ReturnQuote::asked(bill, 0, {{"tea", 2}}), 2);
    EXPECT_EQ(ReturnQuote::asked(bill, 0, {{"tea", 2}, {ReturnQuote::lineKey(0), 3}}), 3);
    EXPECT_EQ(ReturnQuote::asked(bill, 1, {{"salt", 1}}), 0) << "salt stands on two lines";
    EXPECT_EQ(ReturnQuote::asked(bill, 2, {{"line:2", 1}}), 1);
    // Positions 3 and -1 lie outside the three lines. The request holds a key spelled for each, so
    // the 0 has to come from the position being out of range, not from a missing key.
    EXPECT_EQ(ReturnQuote::asked(bill, 3, {{"line:3", 1}}), 0);
    EXPECT_EQ(ReturnQuote::asked(bill, -1, {{"line:-1", 1}}), 0);
}

// Tea has 5 - 4 = 1 unit left, so the 3 asked for become 1, worth 10. Salt has 2 - 2 = 0 left and
// gives no line at all, rather than one with quantity 0.
TEST(ReturnQuoteLines, AskingForMoreThanIsLeftReturnsWhatIsLeft) {
    const Bill bill{.items = {lineOf("tea", 10, 5, 4), lineOf("salt", 20, 2, 2)}, .subtotal = 90};
    const std::vector<ReturnedLine> lines = ReturnQuote::lines(bill, {{"line:0", 3}, {"line:1", 1}});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].index, 0);
    EXPECT_EQ(lines[0].qty, 1);
    EXPECT_EQ(lines[0].gross, 10);
}

// The shirt is 200 of the 1,000 subtotal, so it takes a fifth of both bill amounts: 20 of
// discount, 10 of service charge. Its net value is 180. Exclusive prices add the 5 %: 180 + 9 + 10
// = 199. With inclusive prices the tax, about 8.57, is already inside the 180 and is not added
// again: 180 + 10 = 190.
TEST(ReturnQuoteLines, ALineTakesItsShareOfTheBillDiscountTaxAndServiceCharge) {
    // Subtotal 1,000, discount 100, service charge 50; the line is worth 200 after its own 20 % off.
    Bill bill{.items = {lineOf("shirt", 250, 1, 0, 5), lineOf("other", 800, 1)},
              .subtotal = 1000,
              .discountAmount = 100,
              .serviceChargeAmount = 50};
    bill.items[0].discountPercent = 20;
    const struct {
        const char* name;
        bool inclusive;
        double tax;
        double refund;
    } cases[] = {
        {"exclusive prices", false, 9, 199},
        {"inclusive prices", true, 180.0 * 5 / 105, 190},
    };
    for (const auto& [name, inclusive, tax, refund] : cases) {
        SCOPED_TRACE(name);
        bill.gstInclusive = inclusive;
        const std::vector<ReturnedLine> lines = ReturnQuote::lines(bill, {{"line:0", 1}});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_DOUBLE_EQ(lines[0].gross, 200);
        EXPECT_DOUBLE_EQ(lines[0].discShare, 20);
        EXPECT_DOUBLE_EQ(lines[0].tax, tax);
        EXPECT_DOUBLE_EQ(lines[0].refund, refund);
        EXPECT_DOUBLE_EQ(ReturnQuote::refundOf(lines), refund);
    }
}

// A line's share is its worth over the subtotal, here 10 / 0. Both shares have to come out as 0,
// which leaves the plain 10 as the refund.
TEST(ReturnQuoteLines, ABillWithoutSubtotalSpreadsNoDiscountOrServiceCharge) {
    const Bill bill{.items = {lineOf("tea", 10, 1)}, .subtotal = 0, .discountAmount = 5, .serviceChargeAmount = 3};
    const std::vector<ReturnedLine> lines = ReturnQuote::lines(bill, {{"line:0", 1}});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].discShare, 0);
    EXPECT_EQ(lines[0].refund, 10);
}

// A due of 300 absorbs the whole 199; a due of 50 takes 50 and leaves 149 to pay out. A due of -20
// has nothing to clear and does not raise the payout. In credit mode the due of 300 is left alone.
TEST(ReturnQuoteSettle, ARefundClearsTheDueFirstUnlessItIsCreditedToTheCustomer) {
    const struct {
        const char* mode;
        double due;
        RefundSplit split;
    } cases[] = {
        {"cash", 300, {199, 0}}, {"cash", 50, {50, 149}}, {"upi", -20, {0, 199}}, {"credit", 300, {0, 199}},
    };
    for (const auto& [mode, due, split] : cases) {
        SCOPED_TRACE(std::string(mode) + " with due " + std::to_string(due));
        EXPECT_EQ(ReturnQuote::settle(QString::fromLatin1(mode), due, 199), split);
    }
    EXPECT_EQ(ReturnQuote::settle(QStringLiteral("cash"), 300, 0), (RefundSplit{0, 0}));
}

// The slab starts strictly above 2,500, so a price of exactly 2,500 keeps its 5 %. Rates of 0 and
// 5 move to 18, while the belt keeps its 12 % although it costs 3,000.
TEST(ReturnQuotePriceSale, AClothingShopPutsGarmentsInTheSlabTheirPriceFalls) {
    const SalePricing pricing{.bill = {.gstOnBills = true}, .type = BusinessType::clothing};
    const struct {
        const char* name;
        Product product;
        double rate;
    } cases[] = {
        {"above 2,500 at 5 %", productOf("jacket", 2999, 5), 18},
        {"at 2,500", productOf("kurta", 2500, 5), 5},
        {"above 2,500 at 0 %", productOf("saree", 3000, 0), 18},
        {"another rate stays", productOf("belt", 3000, 12), 12},
    };
    for (const auto& [name, product, rate] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReturnQuote::priceSale(pricing, false, {{product, 1}}).lines.value(0).gstRate, rate);
    }
    const SalePricing grocery{.bill = {.gstOnBills = true}, .type = BusinessType::grocery};
    EXPECT_EQ(ReturnQuote::priceSale(grocery, false, {{productOf("jacket", 2999, 5), 1}}).lines.value(0).gstRate, 5);
    EXPECT_EQ(ReturnQuote::priceSale({}, false, {{productOf("jacket", 2999, 5), 1}}).lines.value(0).gstRate, 0)
        << "no GST on bills";
}

TEST(ReturnQuotePriceSale, PricesTheNewItemsWithTheShopsGstAndRoundOff) {
    Product rice = productOf("rice", 249.6, 5);
    rice.hsnCode = QStringLiteral("1006");
    rice.mrp = 260;
    rice.unit = QStringLiteral("kg");
    const SalePricing pricing{.bill = {.gstOnBills = true, .roundOff = true}};
    // 2 × 249.60 = 499.20, 5 % on top = 24.96: base 524.16.
    const PricedSale sale =
        ReturnQuote::priceSale(pricing, true, {{rice, 2}, {productOf("ignored", 10, 0), 0}});
    ASSERT_EQ(sale.lines.size(), 1);
    EXPECT_EQ(sale.lines[0].quantity, 2);
    EXPECT_EQ(sale.lines[0].hsnCode, "1006");
    EXPECT_EQ(sale.lines[0].mrp, 260);
    EXPECT_EQ(sale.lines[0].unit, "kg");
    EXPECT_EQ(sale.subtotal, 499.2);
    EXPECT_EQ(sale.gst, 24.96);
    EXPECT_EQ(sale.igst, 24.96);
    // An interstate sale puts the whole 24.96 in IGST, so no part of it goes to CGST.
    EXPECT_EQ(sale.cgst, 0);
    // This is 524 - 524.16. The exact comparison needs an amount rounded to 2 decimals, as the
    // bare difference of the two doubles is not quite -0.16.
    EXPECT_EQ(sale.roundOff, -0.16);
    EXPECT_EQ(sale.total, 524);

    // A base of 524.50 goes up by the half rupee.
    const PricedSale half = ReturnQuote::priceSale({.bill = {.roundOff = true}}, false, {{productOf("oil", 524.5, 0), 1}});
    EXPECT_EQ(half.roundOff, 0.5);
    EXPECT_EQ(half.total, 525);
    EXPECT_EQ(half.lines[0].hsnCode, "") << "no GST on bills, no HSN code";
}

}  // namespace
}  // namespace morvane
