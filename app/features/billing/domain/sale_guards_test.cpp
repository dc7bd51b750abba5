// Tenders against the total, the mobile a due needs, and the credit limit.
#include "features/billing/domain/sale_guards.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Each row runs normalizeTender and compares the whole TenderSplit. The amounts must therefore
// come back as entered even when the split is refused, and fields left out of the expected value
// stand for 0 and no error.
TEST(SaleGuards, TendersMustAddUpToTheTotalAndNothingEnteredIsCash) {
    struct Case {
        const char* name;
        double cash, card, upi, due, total;
        TenderSplit split;
    };
    // With nothing to pay, cash takes a total of 0 and so equals the default split. In the 6 paise
    // row, 100 + 50.06 is 0.06 off the total, beyond the 0.05 allowed.
    const Case cases[] = {
        {"nothing entered is paid in cash", 0, 0, 0, 0, 250, {.cash = 250}},
        {"nothing to pay", 0, 0, 0, 0, 0, {}},
        {"4 paise short is accepted as entered", 100, 0, 50.04, 0, 150, {.cash = 100, .upi = 50.04}},
        {"5 paise over is still accepted", 150.05, 0, 0, 0, 150, {.cash = 150.05}},
        {"split with a due", 50, 25, 25, 50, 150, {50, 25, 25, 50}},
        {"6 paise over is refused",
         100, 0, 50.06, 0, 150,
         {.cash = 100, .upi = 50.06, .error = QStringLiteral("Settlement must equal total. Settled ₹150.06 vs Total ₹150.00")}},
        {"short is refused too",
         100, 0, 0, 0, 150,
         {.cash = 100, .error = QStringLiteral("Settlement must equal total. Settled ₹100.00 vs Total ₹150.00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaulted equality compares doubles exactly, which holds because entered amounts
        // pass through without arithmetic.
        EXPECT_EQ(normalizeTender(c.cash, c.card, c.upi, c.due, c.total), c.split);
    }
}

TEST(SaleGuards, ADueNeedsAMobileThatNormalisesToTenDigits) {
    // 0.005 is below kMoneyEpsilon, so it counts as no due and the missing mobile does not matter.
    EXPECT_FALSE(dueBillNeedsMobile(QString(), 0.005));
    EXPECT_TRUE(dueBillNeedsMobile(QStringLiteral("98765"), 1));
    EXPECT_TRUE(dueBillNeedsMobile(QString(), 1));
    EXPECT_FALSE(dueBillNeedsMobile(QStringLiteral("+91 98765 43210"), 1));
}

TEST(SaleGuards, CreditLimitRefusesADueBeyondTheRoomLeft) {
    const QString refused =
        QStringLiteral("Credit limit ₹1,000. Remaining ₹100. Reduce due or collect payment.");
    // The total owed would be 1000.10, above 1000.05. The text names the 100 left before this
    // bill.
    EXPECT_EQ(creditLimitMessage(1000, 100.10, 900), refused);
    EXPECT_EQ(creditLimitMessage(1000, 100.04, 900), std::nullopt);
    EXPECT_EQ(creditLimitMessage(1000, 100.05, 900), std::nullopt);  // 5 paise over is tolerated
    EXPECT_EQ(creditLimitMessage(0, 5000, 900), std::nullopt);       // no limit
    EXPECT_EQ(creditLimitMessage(1000, 0.005, 5000), std::nullopt);  // no due on this bill
    // Already over the limit: nothing remains; whole rupees, halves away from zero.
    EXPECT_EQ(creditLimitMessage(999.5, 10, 1200),
              QStringLiteral("Credit limit ₹1,000. Remaining ₹0. Reduce due or collect payment."));
    // 1000 - 799.5 leaves 200.5, printed as 201; the refusal itself compares the unrounded 1099.5
    // with the limit.
    EXPECT_EQ(creditLimitMessage(1000, 300, 799.5),
              QStringLiteral("Credit limit ₹1,000. Remaining ₹201. Reduce due or collect payment."));
}

}  // namespace
}  // namespace morvane
