// What the checkout makes of its fields: the split of typed tenders, the one tender that pays a
// bill, a discount that leaves nothing to pay, and the bill notes read back into their fields.
#include "features/billing/presentation/pages/checkout_rules.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(CheckoutRules, TypedSplitsLeaveADueOrGiveChangeFromCashThenUpiThenCard) {
    // Fields that an expected result leaves out are 0, so every row also checks that nothing lands
    // in the other tenders, the due or the change.
    struct Case {
        const char* name;
        double cash, card, upi, total;
        SplitResult expected;
    };
    // In the third row 10, 500 and 20 make 530, which is 100 over 430: the 10 cash is given back,
    // the 20 UPI goes, and the last 70 brings card down to 430.
    const Case cases[] = {
        {"cash beyond the total is change", 500, 0, 0, 430, {.cash = 430, .change = 70}},
        {"the excess beyond the cash comes off UPI", 50, 200, 300, 430, {.cash = 0, .card = 200, .upi = 230, .change = 50}},
        {"and off card when UPI is short", 10, 500, 20, 430, {.cash = 0, .card = 430, .upi = 0, .change = 10}},
        {"short of the total is due", 100, 100, 100, 430, {.cash = 100, .card = 100, .upi = 100, .due = 130}},
        {"a paisa short is no due", 429.995, 0, 0, 430, {.cash = 429.995}},
        {"negative amounts count as none", -20, 0, 0, 100, {.due = 100}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const SplitResult got = splitTender(row.cash, row.card, row.upi, row.total);
        // Field by field within 1e-9, because the struct's own equality compares doubles exactly
        // and the subtractions may leave rounding behind.
        EXPECT_NEAR(got.cash, row.expected.cash, 1e-9);
        EXPECT_NEAR(got.card, row.expected.card, 1e-9);
        EXPECT_NEAR(got.upi, row.expected.upi, 1e-9);
        EXPECT_NEAR(got.due, row.expected.due, 1e-9);
        EXPECT_NEAR(got.change, row.expected.change, 1e-9);
    }
}

TEST(CheckoutRules, OneTenderPaysTheBillOnlyWithinTwoPaise) {
    // An amount 0.01 over still counts as the whole bill; 430.03 further down is 0.03 off and does
    // not.
    EXPECT_EQ(detectSettleQuick(430.01, 0, 0, 0, 430), SettleQuick::cash);
    EXPECT_EQ(detectSettleQuick(0, 430, 0, 0, 430), SettleQuick::card);
    EXPECT_EQ(detectSettleQuick(0, 0, 430, 0, 430), SettleQuick::upi);
    EXPECT_EQ(detectSettleQuick(0, 0, 0, 430, 430), SettleQuick::due);
    EXPECT_EQ(detectSettleQuick(200, 0, 230, 0, 430), std::nullopt);
    EXPECT_EQ(detectSettleQuick(430.03, 0, 0, 0, 430), std::nullopt);
    EXPECT_EQ(detectSettleQuick(0, 0, 0, 0, 0), std::nullopt);
    // From here the way back is checked, from a choice to its amounts. The 500 received in cash on
    // 430 is held to 430, and the extra 70 appears nowhere in the result.
    EXPECT_EQ(quickTender(SettleQuick::card, 300, 430), (TenderAmounts{.card = 300, .due = 130}));
    EXPECT_EQ(quickTender(SettleQuick::cash, 500, 430), (TenderAmounts{.cash = 430}));
    EXPECT_EQ(quickTender(SettleQuick::due, 430, 430), (TenderAmounts{.due = 430}));
}

TEST(CheckoutRules, ADiscountMakesTheBillFreeWithinFivePaiseOrFromPointNineNinePercent) {
    // These two leave 0.04 and 0.06 to pay, one on each side of the tolerance; a value exactly on
    // the edge would hang on how doubles round.
    EXPECT_TRUE(discountWipesBill(100, DiscountType::flat, 99.96));
    EXPECT_FALSE(discountWipesBill(100, DiscountType::flat, 99.94));
    EXPECT_TRUE(discountWipesBill(100, DiscountType::percent, 99.99));
    EXPECT_FALSE(discountWipesBill(100, DiscountType::percent, 99.98));
    EXPECT_FALSE(discountWipesBill(0, DiscountType::flat, 10));
    // With no discount kind the value is ignored, even at 100.
    EXPECT_FALSE(discountWipesBill(100, DiscountType::none, 100));
}

TEST(CheckoutRules, MoneyTextAndBillNotes) {
    EXPECT_EQ(billMoney(249.5), QStringLiteral("249.50"));
    EXPECT_EQ(billMoney(250.0004), QStringLiteral("250"));
    EXPECT_EQ(checkoutMoney(QStringLiteral("1,250.50")), 1250.5);
    // Refused text must fail both ways, as 0 and as not money; blank text also reads as 0 but is
    // accepted.
    for (const char* refused : {"1e308", "NaN", "Infinity", "12abc"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(checkoutMoney(QString::fromLatin1(refused)), 0);
        EXPECT_FALSE(isCheckoutMoney(QString::fromLatin1(refused)));
    }
    EXPECT_TRUE(isCheckoutMoney(QStringLiteral("  ")));
    // The note keeps its leading spaces while the reference loses its trailing one, and the empty
    // line between them vanishes.
    EXPECT_EQ(splitBillNotes(QStringLiteral("  ring bell\nRef: UPI-77 \n\nparcel\nRef: CHQ 12")),
              (NoteAndReference{QStringLiteral("  ring bell\nparcel"), QStringLiteral("UPI-77, CHQ 12")}));
    EXPECT_EQ(splitBillNotes(QStringLiteral(" ")), NoteAndReference{});
}

}  // namespace
}  // namespace morvane
